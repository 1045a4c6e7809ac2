// Where a position of the field's line stands, and which position a point falls to.
#include "FieldLayout.h"

#include "LineCharacters.h"

#include <algorithm>
#include <cmath>

using namespace lineCharacters;

int FieldLayout::pieceAtPosition(int position) const
{
    const auto after = std::upper_bound(pieces_.begin(), pieces_.end(), position,
                                        [](int at, const Piece &piece) { return at < piece.start; });
    return std::max(0, int(after - pieces_.begin()) - 1);
}

int FieldLayout::pieceAtX(qreal x) const
{
    // Where x falls on the edge between two pieces, the one left of it, as
    // the toolkit's line answers there with the run left of the point.
    const auto leftOf = [this, x](int index) { return pieces_[index].x < x; };
    if (rightToLeft_) { // the first piece from the right whose left edge is before x
        const auto at = std::partition_point(order_.begin(), order_.end(), [&](int index) { return !leftOf(index); });
        return order_[std::min(int(at - order_.begin()), int(order_.size()) - 1)];
    }
    const auto after = std::partition_point(order_.begin(), order_.end(), leftOf);
    return order_[std::max(0, int(after - order_.begin()) - 1)];
}

// The pre-edit text belongs to the piece it ends, so that the piece before a
// boundary is laid out with what really follows it.
int FieldLayout::preeditPiece() const
{
    return whole_ || preeditPosition_ <= 0 ? 0 : pieceAtPosition(preeditPosition_ - 1);
}

int FieldLayout::lineStart(int piece) const
{
    const bool afterPreedit = !preedit_.isEmpty() && piece > preeditPiece();
    return pieces_[piece].start + (afterPreedit ? int(preedit_.size()) : 0);
}

int FieldLayout::lineLength(int piece) const
{
    const bool holdsPreedit = !preedit_.isEmpty() && piece == preeditPiece();
    return pieces_[piece].length + (holdsPreedit ? int(preedit_.size()) : 0);
}

// Line positions run ahead of text positions after the pre-edit text, so the
// piece at the text position is the line position's or one after it.
int FieldLayout::pieceAtLinePosition(int position) const
{
    int piece = pieceAtPosition(position);
    while (piece > 0 && lineStart(piece) > position)
        --piece;
    return piece;
}

qreal FieldLayout::cursorToX(int position) const
{
    int piece = pieceAtLinePosition(position);
    // Where a run against the line starts, the toolkit's line answers with
    // the end of what comes before it, of the line's own direction.
    if (piece > 0 && pieces_[piece].reversed && !pieces_[piece - 1].reversed && position == lineStart(piece))
        --piece;
    const int local = std::clamp(position - lineStart(piece), 0, lineLength(piece));
    const Piece &at = pieces_[piece];
    if (at.tab) // after it at its far end, its left end where the line runs right to left
        return at.x + ((local > 0) != rightToLeft_ ? at.width : 0);
    if (!at.shaped())
        return at.x + at.width * (pieceRightToLeft(at) ? at.length - local : local) / std::max(at.length, 1);
    if (!at.layout && !(at.asksLine && splitsCharacter(piece, position))) {
        // From its characters' shapes. A position that is no cursor step
        // stands where the next step does, as in the toolkit's line; a step
        // inside a glyph, that far into it.
        qreal x = at.x;
        int from = 0;
        for (const ShapedCharacter &character : at.shapes) {
            const ClusterShapes::Shape &shape = *character.shape;
            if (character.stepAtStart && local <= from)
                return x;
            if (character.stepInside && local <= from + character.stepInside)
                return x + shape.advance * character.stepInside / shape.length;
            x += shape.advance;
            from += shape.length;
        }
        return x;
    }
    const Piece &line = asLine(piece);
    return line.x + line.layout->lineAt(0).cursorToX(line.lead + local) - line.leadX;
}

int FieldLayout::xToCursor(qreal x, QTextLine::CursorPosition how) const
{
    const int piece = pieceAtX(x);
    const Piece &at = asLine(piece);
    // At the right edge of a piece in a run against the line, its own line
    // answers where a line of the line's direction ends; the toolkit's, the
    // piece's own position at that edge.
    if (at.reversed && at.layout && x >= at.x + at.width)
        return lineStart(piece) + (pieceRightToLeft(at) ? 0 : lineLength(piece));
    if (at.tab)
        return xToCursorOnTab(piece, x, how);
    if (!at.shaped())
        return xToCursorWaiting(piece, x);
    if (!at.layout)
        return xToCursorOnShapes(piece, x, how);
    return xToCursorOnLine(piece, at, x, how);
}

int FieldLayout::xToCursorOnTab(int piece, qreal x, QTextLine::CursorPosition how) const
{
    const Piece &at = pieces_[piece];
    // Past half its width from where it starts (its right end where the
    // line runs right to left), after it, as the toolkit's line halves
    // it: in whole subpixels from its left end, the middle one to
    // its right half.
    const qint64 local = qint64(std::trunc((x - at.x) * subpixels));
    const qint64 half = std::llround(at.width * subpixels) / 2;
    return lineStart(piece) + int(how == QTextLine::CursorBetweenCharacters && (local >= half) != rightToLeft_);
}

int FieldLayout::xToCursorWaiting(int piece, qreal x) const
{
    const Piece &at = pieces_[piece];
    const qreal across = std::clamp((x - at.x) / std::max(at.width, qreal(1)), 0.0, 1.0);
    // A piece that stands where it stood is known only at its ends: the
    // nearer one, which stays where it is once the piece is shaped.
    if (at.stands)
        return lineStart(piece) + ((across > 0.5) != pieceRightToLeft(at) ? at.length : 0);
    const int local = int(std::lround((pieceRightToLeft(at) ? 1 - across : across) * at.length));
    return lineStart(piece) + wholeCharacterStart(text_, at.start + local) - at.start;
}

int FieldLayout::xToCursorOnShapes(int piece, qreal x, QTextLine::CursorPosition how) const
{
    const Piece &at = pieces_[piece];
    // From its characters' shapes, as the toolkit's line answers over
    // a glyph, at its resolution of a subpixel: up to the glyph's
    // middle, the first cursor step not before the glyph; past it, the
    // step after that one.
    std::vector<int> steps;
    for (int position = 0; const ShapedCharacter &character : at.shapes) {
        if (character.stepAtStart)
            steps.push_back(position);
        if (character.stepInside)
            steps.push_back(position + character.stepInside);
        position += character.shape->length;
    }
    steps.push_back(at.length);
    const qreal local = std::trunc((x - at.x) * subpixels);
    qreal from = 0;
    int position = 0;
    for (const ShapedCharacter &character : at.shapes) {
        const qreal width = character.shape->advance * subpixels;
        if (local <= from + width) {
            auto step = std::lower_bound(steps.begin(), steps.end(), position);
            if (how == QTextLine::CursorBetweenCharacters && 2 * (local - from) > width && step + 1 != steps.end())
                ++step;
            return lineStart(piece) + *step;
        }
        from += width;
        position += character.shape->length;
    }
    return lineStart(piece) + at.length;
}

// `at` is the piece's line: itself, or its own line where it is drawn from shapes.
int FieldLayout::xToCursorOnLine(int piece, const Piece &at, qreal x, QTextLine::CursorPosition how) const
{
    const QTextLayout &layout = *at.layout;
    const QTextLine line = layout.lineAt(0);
    const qreal local = x - at.x + at.leadX;
    const int length = lineLength(piece);
    const int laidOut = at.length + at.contextLength; // the piece and the character after it
    // Past a joiner laid out after that, its end.
    int position = std::min(line.xToCursor(local, how) - at.lead, length + at.contextLength);
    const bool holdsPreedit = !preedit_.isEmpty() && piece == preeditPiece();
    if (position == laidOut && position > length && !holdsPreedit) {
        // Over some characters of several glyphs the toolkit answers the end
        // of the item they stand in, here the end of the character laid out
        // after the piece: the whole line's item, which goes on past it, it
        // is. An item ends where the level does, as before neutrals at the
        // line's end that take its direction.
        int under = 0;
        const auto reached = [&](int next) {
            return pieceRightToLeft(at) ? line.cursorToX(next) >= local : line.cursorToX(next) <= local;
        };
        for (int next = layout.nextCursorPosition(at.lead); next < at.lead + length && reached(next);
             next = layout.nextCursorPosition(next))
            under = next - at.lead;
        const int item = itemOfCharacter(text_, at.start + under, isolates_).second;
        const int end = levels_.empty() ? item : levels_.levelEnd(at.start + under, item);
        return lineStart(piece) + end - at.start;
    }
    const bool afterPreedit = !preedit_.isEmpty() && piece == preeditPiece() + 1;
    if (position >= length && position <= laidOut) {
        // On the character laid out after the piece for kerning: the piece's end.
        position = length;
    } else if (position < 0 && position >= -at.leadLength && !afterPreedit) {
        // Past glyphs of no width that end the character before it, as
        // an emoji's mark from another font, the toolkit answers the
        // first of them, as the piece's own line does.
        return lineStart(piece) + position;
    } else if (position < 0 || position > length) {
        // Over a mark at a piece's end the toolkit can answer a position past
        // its line, far from the point: the piece's nearest position it is.
        const auto distance = [&](int from) { return std::abs(line.cursorToX(at.lead + from) - local); };
        position = 0;
        for (int next = layout.nextCursorPosition(at.lead) - at.lead, last = 0; next <= length && next > last;
             last = next, next = layout.nextCursorPosition(at.lead + next) - at.lead)
            if (distance(next) < distance(position))
                position = next;
    }
    return lineStart(piece) + position;
}
