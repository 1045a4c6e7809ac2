// The field's line drawn: the pieces in view, the selection and the cursor.
#include "FieldLayout.h"

#include "LineCharacters.h"
#include "ShownText.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QLibraryInfo>
#include <QPainter>
#include <QPalette>
#include <QRawFont>

#include <algorithm>
#include <cmath>

using namespace lineCharacters;

// Each piece's line drawn with its baseline on the whole line's.
QPointF FieldLayout::pieceOrigin(const Piece &piece, QPointF origin) const
{
    return origin + QPointF(piece.x - piece.leadX, ascent_ - piece.layout->lineAt(0).ascent());
}

void FieldLayout::draw(QPainter *painter, QPointF origin, const QRect &clip, int selectionStart, int selectionEnd,
                       const QPalette &palette) const
{
    if (text_.isEmpty() && preedit_.isEmpty()) // nothing to draw, nor any selection
        return;
    const bool selection = selectionStart < selectionEnd;
    if (whole_) {
        QList<QTextLayout::FormatRange> selections;
        if (selection) {
            QTextCharFormat selected;
            selected.setForeground(palette.brush(QPalette::HighlightedText));
            selected.setBackground(palette.brush(QPalette::Highlight));
            selections.append({selectionStart, selectionEnd - selectionStart, selected});
        }
        pieces_.front().layout->draw(painter, pieceOrigin(pieces_.front(), origin), selections, clip);
        work_.drawn += lineLength(0);
        return;
    }
    // As the pieces follow each other from the line's start.
    int first = pieces_[pieceAtX(clip.left() - origin.x())].order;
    int last = pieces_[pieceAtX(clip.right() + 1 - origin.x())].order;
    if (rightToLeft_)
        std::swap(first, last);
    // Where the selection shows, the toolkit's line draws all of its text
    // within the line's height, what of a glyph reaches past it cut off.
    bool selectionShows = false;
    QRect selectionBand;
    if (selection && !bidiCut_) {
        // One band the height of the whole line, however tall each piece's own line is.
        // Widened to whole pixels, as the toolkit widens its own.
        const qreal left = origin.x() + cursorToX(selectionStart), right = origin.x() + cursorToX(selectionEnd);
        const QRectF band = QRectF(left, origin.y(), right - left, ascent_ + descent_).intersected(QRectF(clip));
        selectionBand = band.toAlignedRect();
        painter->fillRect(selectionBand, palette.brush(QPalette::Highlight));
        selectionShows = !band.isEmpty();
    } else if (selection) {
        for (int next = first; next <= last; ++next)
            selectionShows |= drawSelectionBands(painter, origin, clip, order_[next], selectionStart, selectionEnd, palette);
    }
    const QRectF lineRect(clip.left(), origin.y(), clip.width(), ascent_ + descent_);
    QTextCharFormat selected;
    selected.setForeground(palette.brush(QPalette::HighlightedText));
    for (int next = first; next <= last; ++next) {
        const int index = order_[next];
        const Piece &piece = pieces_[index];
        if (!piece.shaped())
            continue;
        // Neighbouring pieces share the pixel column a boundary falls in out
        // between them, so that no pixel is drawn twice; each draws what of
        // the characters beside it reaches into its own columns.
        // The pieces at the ends draw into the margins too, what of their
        // outer glyphs reaches there; the first one unless a letter is laid
        // out before it to give it its run's script.
        // Where the selection starts or ends inside a character of several
        // glyphs, what of it is selected only its line knows.
        const bool byLine = piece.layout || (piece.asksLine && selection
                                             && (splitsCharacter(index, selectionStart) || splitsCharacter(index, selectionEnd)));
        const Piece &drawn = byLine ? asLine(index) : piece;
        // Before a tab, which draws nothing, up to the tab's far end; and
        // after a tab laid out without what follows it, back to its near end.
        const bool beforeTab = next + 1 < int(order_.size()) && pieces_[order_[next + 1]].tab;
        const Piece &until = beforeTab ? pieces_[order_[next + 1]] : piece;
        const auto bareTab = [](const Piece &tab) { return tab.tab && tab.layout && tab.layout->text().size() == 1; };
        const bool afterBareTab = next > 0 && bareTab(pieces_[order_[next - 1]]);
        const Piece &since = afterBareTab ? pieces_[order_[next - 1]] : piece;
        const bool opensLine = next == 0 && drawn.lead == 0;
        const bool closesLine = next + 1 + int(beforeTab) == int(order_.size());
        const bool leftmost = rightToLeft_ ? closesLine : opensLine, rightmost = rightToLeft_ ? opensLine : closesLine;
        const int left = leftmost ? clip.left() : int(std::lround(origin.x() + (rightToLeft_ ? until.x : since.x)));
        const int right = rightmost ? clip.right() + 1
                                    : int(std::lround(origin.x() + (rightToLeft_ ? since.x + since.width : until.x + until.width)));
        const QRect pieceClip = QRect(left, clip.top(), right - left, clip.height()).intersected(clip);
        if (pieceClip.isEmpty())
            continue;
        if (!byLine) {
            painter->save();
            painter->setClipRect(pieceClip, Qt::IntersectClip);
            if (selectionShows)
                painter->setClipRect(lineRect, Qt::IntersectClip);
            drawFromShapes(painter, origin, pieceClip, index, selectionStart, selectionEnd, selectionBand, palette);
            painter->restore();
            work_.drawn += lineLength(index);
            continue;
        }
        // Selected as the line is, the characters beside the piece included,
        // as what of them reaches into the piece is drawn with it.
        QList<QTextLayout::FormatRange> selections;
        const int laidOutFrom = lineStart(index) - drawn.lead;
        const int laidOut = int(drawn.layout->text().size()) + lineLength(index) - drawn.length;
        const int start = std::max(selectionStart - laidOutFrom, 0);
        const int end = std::min(selectionEnd - laidOutFrom, laidOut);
        if (selection && start < end)
            selections.append({start, end - start, selected});
        painter->save();
        painter->setClipRect(pieceClip, Qt::IntersectClip);
        if (selectionShows)
            painter->setClipRect(lineRect, Qt::IntersectClip);
        drawn.layout->draw(painter, pieceOrigin(drawn, origin), selections, pieceClip);
        drawAcrossRunEdges(painter, origin, next, selectionStart, selectionEnd, palette);
        painter->restore();
        work_.drawn += lineLength(index);
    }
}

// At the edge of a run against the line, a piece's neighbour on the line is
// not the character before or after it in the text, which it lays out with
// it: what of the neighbour's nearest character reaches into the piece's
// columns (already clipped to) is drawn from the neighbour's own line.
void FieldLayout::drawAcrossRunEdges(QPainter *painter, QPointF origin, int next, int selectionStart,
                                     int selectionEnd, const QPalette &palette) const
{
    const Piece &piece = pieces_[order_[next]];
    // A piece's character nearest the line's start or its end, from..to.
    const auto outer = [this](const Piece &of, bool towardsEnd) {
        const int end = of.start + of.length;
        return towardsEnd != of.reversed ? std::pair(previousCharacter(raw_, end), end)
                                         : std::pair(of.start, nextCharacter(raw_, of.start));
    };
    const auto selected = [&](std::pair<int, int> character) {
        return character.first < selectionEnd && character.second > selectionStart;
    };
    for (const int side : {next - 1, next + 1}) {
        if (side < 0 || side >= int(order_.size()))
            continue;
        const Piece &beside = pieces_[order_[side]];
        if (beside.reversed == piece.reversed || beside.tab || !beside.layout)
            continue;
        const auto [from, to] = outer(beside, side < next);
        // The toolkit's line draws a selected glyph in the selection's
        // colour; from 6.8 on, only where the selection's band lies, which
        // goes on into the piece where its own character there is selected.
        static const bool bandOnly = QLibraryInfo::version() >= QVersionNumber(6, 8);
        painter->save();
        if (selected({from, to}) && (!bandOnly || selected(outer(piece, side > next))))
            painter->setPen(QPen(palette.brush(QPalette::HighlightedText), 0));
        for (const QGlyphRun &glyphs : beside.layout->glyphRuns(beside.lead + from - beside.start, to - from))
            painter->drawGlyphRun(pieceOrigin(beside, origin), glyphs);
        painter->restore();
    }
}

// A piece of colour emoji drawn from their shapes, with what of the
// characters beside it reaches into `clip`.
void FieldLayout::drawFromShapes(QPainter *painter, QPointF origin, const QRect &clip, int index, int selectionStart,
                                 int selectionEnd, const QRect &selectionBand, const QPalette &palette) const
{
    const Piece &piece = pieces_[index];
    const qreal baseline = origin.y() + ascent_;
    const qreal reach = ascent_ + descent_; // the farthest a glyph may reach past its own stretch
    const auto drawGlyphs = [&](const ClusterShapes::Shape &shape, qreal x) {
        for (const QGlyphRun &glyphs : shape.glyphs)
            painter->drawGlyphRun(QPointF(x, baseline), glyphs);
    };
    const auto drawAt = [&](const ClusterShapes::Shape &shape, qreal x, int position) {
        // A colour picture whose reach the font's tables give is drawn only
        // where it shows (give or take the pixel its scaling rounds to):
        // drawing one decodes it, twice where it is new.
        const bool measured = shape.colour && shape.ink;
        const qreal from = measured ? x + shape.inkLeft - 1 : x - reach;
        const qreal to = measured ? x + shape.inkRight + 1 : x + shape.advance + reach;
        if (to < clip.left() || from > clip.right() + 1)
            return;
        if (!shape.colour && position >= selectionStart && position < selectionEnd) {
            // A character beside the piece, selected. The toolkit's line
            // draws all of its glyph in the selection's colour; from 6.8 on,
            // only what lies in the selection's band, the rest in the pen's.
            static const bool bandOnly = QLibraryInfo::version() >= QVersionNumber(6, 8);
            const QPen pen = painter->pen();
            painter->save();
            if (bandOnly)
                painter->setClipRect(selectionBand, Qt::IntersectClip);
            painter->setPen(QPen(palette.brush(QPalette::HighlightedText), 0));
            drawGlyphs(shape, x);
            painter->restore();
            if (!bandOnly)
                return;
            painter->save();
            painter->setClipRegion(QRegion(clip).subtracted(selectionBand), Qt::IntersectClip);
            painter->setPen(pen);
            drawGlyphs(shape, x);
            painter->restore();
            return;
        }
        drawGlyphs(shape, x);
    };
    qreal x = origin.x() + piece.x;
    int position = lineStart(index);
    if (piece.leadShape)
        drawAt(*piece.leadShape, x - piece.leadShape->advance, position - piece.leadShape->length);
    for (const ShapedCharacter &character : piece.shapes) {
        drawAt(*character.shape, x, position);
        x += character.shape->advance;
        position += character.shape->length;
    }
    if (piece.contextShape)
        drawAt(*piece.contextShape, x, position);
}

// Where text running right to left is selected in part, the selection shows
// in several bands: the columns the piece's own line would fill, found by
// drawing its selection in one row of pixels, each filled the height of the
// whole line. True where a band shows in `clip`.
bool FieldLayout::drawSelectionBands(QPainter *painter, QPointF origin, const QRect &clip, int index,
                                     int selectionStart, int selectionEnd, const QPalette &palette) const
{
    const Piece &piece = pieces_[index];
    if (!piece.layout)
        return false;
    const int start = std::max(selectionStart - lineStart(index), 0);
    const int end = std::min(selectionEnd - lineStart(index), lineLength(index));
    if (start >= end)
        return false;
    const QPointF at = pieceOrigin(piece, origin);
    // Only the columns the clip holds, however long the piece.
    const int pieceLeft = int(std::floor(origin.x() + piece.x)) - 1;
    const int left = std::max(pieceLeft, clip.left() - 1);
    const int width = std::min(pieceLeft + int(std::ceil(piece.width)) + 3, clip.right() + 2) - left;
    if (width <= 0)
        return false;
    QImage row(width, 1, QImage::Format_ARGB32_Premultiplied);
    // At the resolution of the device the piece is drawn on.
    row.setDotsPerMeterX(int(std::lround(painter->device()->logicalDpiX() / 0.0254)));
    row.setDotsPerMeterY(int(std::lround(painter->device()->logicalDpiY() / 0.0254)));
    row.fill(Qt::transparent);
    {
        // The text unselected drawn in no colour, the selected in the band's own.
        QPainter rowPainter(&row);
        rowPainter.setPen(QPen(Qt::transparent));
        QTextCharFormat band;
        band.setBackground(Qt::black);
        band.setForeground(Qt::black);
        const QTextLine line = piece.layout->lineAt(0);
        piece.layout->draw(&rowPainter, QPointF(at.x() - left, -line.height() / 2), {{piece.lead + start, end - start, band}});
        work_.drawn += lineLength(index);
    }
    const QRect height = QRectF(0, origin.y(), 1, ascent_ + descent_).toAlignedRect();
    const auto filled = [&](int column) { return column < width && qAlpha(row.pixel(column, 0)) > 0; };
    bool shows = false;
    for (int column = 0; column < width;) {
        if (!filled(column)) {
            ++column;
            continue;
        }
        const int from = column;
        while (filled(column))
            ++column;
        const QRect bandRect = QRect(left + from, height.top(), column - from, height.height()).intersected(clip);
        painter->fillRect(bandRect, palette.brush(QPalette::Highlight));
        shows |= !bandRect.isEmpty();
    }
    return shows;
}

// The toolkit's cursor inverts a band as far above and below the baseline as
// the field's font and the fonts of the item it stands in reach: the whole
// line's item, which may go on over several pieces, not the piece's.
void FieldLayout::drawCursor(QPainter *painter, QPointF origin, int position, int width) const
{
    // Laid out whole, or with text that runs right to left, whose cursor
    // has a mark for its direction, the piece's own line draws it; with
    // pre-edit text, the line of the piece that holds it, whose end is the
    // start of a piece drawn from shapes after it.
    const bool ownLine = whole_ || bidiCut_ || !preedit_.isEmpty() || text_.isEmpty();
    int index = pieceAtLinePosition(position);
    if (ownLine && index > 0 && !pieces_[index].shapes.empty())
        --index;
    if (!pieces_[index].shaped())
        return;
    if (ownLine) {
        drawCursorByLine(painter, origin, index, position, width);
        return;
    }
    const auto [ascent, descent] = cursorReach(position);
    const qreal baseline = origin.y() + ascent_;
    painter->save();
    painter->setCompositionMode(QPainter::RasterOp_NotDestination);
    painter->fillRect(QRectF(origin.x() + cursorToX(position), baseline - ascent, width, ascent + descent),
                      painter->pen().brush());
    painter->restore();
}

// The cursor as the piece's own line draws it.
void FieldLayout::drawCursorByLine(QPainter *painter, QPointF origin, int index, int position, int width) const
{
    const Piece &piece = pieces_[index];
    if (!piece.layout)
        return;
    const int local = std::clamp(position - lineStart(index), 0, lineLength(index));
    const QTextLayout *drawn = piece.layout.get();
    // The toolkit marks the cursor's direction wherever the line holds
    // text that runs right to left, so in a piece without any too.
    std::unique_ptr<QTextLayout> marked;
    // After a tab, whose item the cursor there stands in, the mark goes
    // before it, out of the cursor's way.
    const bool markFirst = piece.tab && local > 0;
    // At the line's end, past all its items, the toolkit's cursor is as tall
    // as the whole line: where the piece's own line is shorter, marked in the
    // fonts of the line that reach furthest.
    const QTextLine own = piece.layout->lineAt(0);
    const bool atLineEnd = bidiCut_ && position >= int(text_.size() + preedit_.size())
                           && (own.ascent() < ascent_ || own.descent() < descent_);
    QList<QFont> reaching;
    if (atLineEnd)
        for (const int reacher : {tallest_, deepest_})
            if (reacher >= 0 && reacher < int(pieces_.size()))
                reaching.append(reachingFont(pieces_[reacher], reacher == deepest_));
    if (atLineEnd || (bidiCut_ && unitsOf(drawn->text(), 0, int(drawn->text().size())).rightToLeft == 0)) {
        marked = markedRightToLeft(*drawn, markFirst, reaching);
        drawn = marked.get();
    }
    const QTextLine line = drawn->lineAt(0);
    const qreal ascent = atLineEnd ? line.ascent() : own.ascent();
    const QPointF at = origin + QPointF(piece.x - piece.leadX, ascent_ - ascent + descent_ - line.descent());
    drawn->drawCursor(painter, at, piece.lead + local + int(marked && markFirst), width);
}

// The font of a piece's glyphs that reaches furthest above the baseline, or below it.
QFont FieldLayout::reachingFont(const Piece &piece, bool below) const
{
    QFont font = font_;
    if (!piece.layout || piece.tab || piece.layout->lineCount() == 0)
        return font;
    qreal reach = -1;
    for (const QGlyphRun &run : piece.layout->glyphRuns()) {
        const QRawFont raw = run.rawFont();
        // A font with no tables of its own, as the boxes of a missing glyph, has no family either.
        if (!raw.isValid() || raw.fontTable("head").isEmpty())
            continue;
        const qreal rawReach = below ? raw.descent() : raw.ascent();
        if (rawReach > reach) {
            reach = rawReach;
            font.setFamily(raw.familyName());
        }
    }
    return font;
}

// A piece's text laid out again with a mark that runs right to left after
// all of it, or before it, which has no width and moves nothing; and after
// it a mark in each of `reaching`, to make its line as tall as theirs.
std::unique_ptr<QTextLayout> FieldLayout::markedRightToLeft(const QTextLayout &layout, bool first,
                                                            const QList<QFont> &reaching) const
{
    const QString text = first ? QChar(0x200F) + layout.text() : layout.text() + QChar(0x200F);
    auto marked = std::make_unique<QTextLayout>(text + QString(reaching.size(), QChar(0x200F)), font_);
    marked->setTextOption(layout.textOption());
    marked->setPreeditArea(layout.preeditAreaPosition(), layout.preeditAreaText());
    QList<QTextLayout::FormatRange> formats = layout.formats();
    for (int index = 0; index < reaching.size(); ++index) {
        QTextCharFormat format;
        format.setFont(reaching[index]);
        formats.append({int(text.size()) + index, 1, format});
    }
    marked->setFormats(formats);
    marked->beginLayout();
    marked->createLine();
    marked->endLayout();
    work_.shaped += marked->text().size();
    return marked;
}

// How far above and below the baseline the cursor at `position` reaches.
std::pair<qreal, qreal> FieldLayout::cursorReach(int position) const
{
    const QFontMetricsF metrics(font_);
    qreal ascent = metrics.ascent(), descent = metrics.descent();
    // Where no font of the line reaches past the field's own, neither does
    // any of the item's: no need to look for them.
    const bool taller = ascent_ > ascent || descent_ > descent;
    const auto [start, end] =
        taller ? itemAround(text_, std::min(position, int(text_.size()) - 1), isolates_) : std::pair(0, 0);
    for (int at = pieceAtPosition(start); at < int(pieces_.size()) && pieces_[at].start < end; ++at) {
        const Piece &over = pieces_[at];
        if (!over.shaped() || over.tab)
            continue;
        const int from = std::max(start, over.start), to = std::min(end, over.start + over.length);
        if (from < to)
            reachOfFonts(over, from, to, ascent, descent);
    }
    return {ascent, descent};
}

// Widens `ascent` and `descent` to the fonts that draw [from, to) of a piece.
void FieldLayout::reachOfFonts(const Piece &piece, int from, int to, qreal &ascent, qreal &descent) const
{
    if (!piece.layout) {
        int shapeStart = piece.start;
        for (const ShapedCharacter &character : piece.shapes) {
            const ClusterShapes::Shape &shape = *character.shape;
            if (shapeStart < to && shapeStart + shape.length > from) {
                ascent = std::max(ascent, shape.fontAscent);
                descent = std::max(descent, shape.fontDescent);
            }
            shapeStart += shape.length;
        }
        return;
    }
    for (const QGlyphRun &run : piece.layout->glyphRuns(piece.lead + from - piece.start, to - from)) {
        ascent = std::max(ascent, run.rawFont().ascent());
        descent = std::max(descent, run.rawFont().descent());
    }
}
