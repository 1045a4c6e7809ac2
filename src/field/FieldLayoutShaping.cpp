// How each piece of the field's line is shaped and placed.
#include "FieldLayout.h"

#include "LineCharacters.h"

#include <QGlyphRun>

#include <algorithm>
#include <cmath>
#include <tuple>

using namespace lineCharacters;

namespace {

// A character with a script of its own and that script, or none yet.
struct ScriptSample
{
    char32_t code = 0;
    QChar::Script script = QChar::Script_Common;
};

// The line's first character with a script of its own; where there is
// none, its last character, of none.
ScriptSample firstScriptSample(QStringView text)
{
    ScriptSample first;
    for (int at = 0; at < text.size() && first.script == QChar::Script_Common;
         at += QChar::requiresSurrogates(first.code) ? 2 : 1) {
        first.code = codePointAt(text, at);
        first.script = joinsAnyScript(QChar::script(first.code)) ? QChar::Script_Common : QChar::script(first.code);
    }
    return first;
}

// Where the first character that runs right to left stands, where the line
// holds `any`; else its end.
int firstRightToLeftAt(QStringView text, bool any)
{
    const int length = int(text.size());
    for (int at = 0; any && at < length; at = afterCodePoint(text, at))
        if (isRightToLeft(codePointAt(text, at)))
            return at;
    return length;
}

// Looks back from `from`, no further than `looked`, for the nearest
// character that bears on the run there: `last` is then that one, or where
// it runs right to left, that letter as of no script; unchanged where none
// is found. In a line that runs right to left, a letter that does is that
// one: what follows it at the line's level goes on in its run.
void lookBack(QStringView text, int from, int looked, int firstRightToLeft, bool rightToLeft, ScriptSample &last)
{
    for (int at = from; at > looked;) {
        const char32_t code = codePointEndingAt(text, at);
        at -= QChar::requiresSurrogates(code) ? 2 : 1;
        if (at >= firstRightToLeft && isRightToLeft(code)) { // else what follows takes the script after it
            last = {code, rightToLeft ? QChar::script(code) : QChar::Script_Common};
            return;
        }
        // One of no script the toolkit knows goes on in the run before it too.
        const QChar::Script script = QChar::script(code);
        if (!joinsAnyItem(script)) {
            last = {code, script};
            return;
        }
    }
}

} // namespace

// What a piece needs before it is shaped: the characters laid out with it,
// and its script.
void FieldLayout::describe(Piece &piece) const
{
    const int end = piece.start + piece.length;
    // The characters before and after the piece, whole: what of them reaches
    // into the piece's stretch is drawn with it, and the kerning between the
    // piece's last character and the next is kept (a letter and its marks
    // may be drawn as one glyph, kerned as that glyph).
    // In a long run against the line, none before a piece, which would
    // stand at the line's level, apart, and none after the run's last
    // piece; and none before a piece after the run. Nothing is shaped
    // across a change of direction, and the character on the other side
    // stands far from the piece. Before the run, the character after the
    // piece answers a point over its end as the line's next item does.
    const auto inRun = [this](int position) { return bidiCut_ && levels_.runFrom(position).start <= position; };
    // Inside a run of flags, cut only between two, a whole flag stands on
    // either side, found without looking back to the run's start.
    const auto before = [this](int at) { return insideFlags(text_, at) ? at - 4 : previousCharacter(raw_, at); };
    const auto after = [this](int at) {
        return insideFlags(text_, at) ? at + (insideFlags(text_, at + 2) ? 4 : 2) : nextCharacter(raw_, at);
    };
    piece.leadLength = !whole_ && piece.start > 0 && !piece.reversed && !inRun(piece.start - 1)
                           ? piece.start - before(piece.start)
                           : 0;
    piece.contextLength = !whole_ && end < text_.size() && (!piece.reversed || inRun(end)) ? after(end) - end : 0;
    std::tie(piece.markBefore, piece.markAfter) = marksBesideTabs(piece);
    placePrefix(piece);
    piece.ownScript = firstScript(
        QStringView(text_).sliced(piece.start - piece.leadLength, piece.leadLength + piece.length + piece.contextLength));
}

// Led by a letter of the script the line gives the run, where the piece
// would take another (see matchScripts()), and a zero width space after it,
// which keeps what follows from joining it.
void FieldLayout::placePrefix(Piece &piece)
{
    piece.prefix = piece.prefixScript == QChar::Script_Common ? 0 : int(QChar::requiresSurrogates(piece.prefixSample)) + 2;
    piece.lead = piece.prefix + int(piece.markBefore != 0) + piece.leadLength;
}

// The marks beyond the tabs beside a piece: before it where a tab leads it
// and it starts with no letter, whose neutrals and numbers take their
// direction from across the tab; after it where a tab follows it.
std::pair<char16_t, char16_t> FieldLayout::marksBesideTabs(const Piece &piece) const
{
    if (whole_ || !bidiCut_ || units_.tabs == 0 || piece.tab)
        return {0, 0};
    const int end = piece.start + piece.length;
    char16_t before = 0, after = 0;
    if (piece.leadLength && text_[piece.start - 1] == u'\t' && piece.length) {
        const QChar::Direction first = QChar::direction(codePointAt(text_, piece.start));
        if (first != QChar::DirL && first != QChar::DirR && first != QChar::DirAL)
            before = levels_.tabSides(piece.start - 1).before;
    }
    if (end < text_.size() && text_[end] == u'\t')
        after = levels_.tabSides(end).after;
    return {before, after};
}

// A piece to be shaped when it comes into view or the field is idle; until
// then as wide as its units at the font's average width, and without ink
// (measuring a colour emoji's decodes its picture).
void FieldLayout::leaveForLater(int index)
{
    Piece &piece = pieces_[index];
    piece.layout.reset();
    forgetShapes(piece);
    if (piece.tab) { // as wide as the line places it, laid out once shaped
        piece.lead = piece.prefix = 0;
        piece.tabWidth = -1;
        piece.ink = TextInk::Extent();
        return;
    }
    describe(piece);
    piece.ink = TextInk::Extent();
    piece.leadX = 0;
    piece.width = piece.length * averageWidth_;
}

// What a piece drawn from shapes kept, and what says it waits: gone once
// it is laid out again or left for later.
void FieldLayout::forgetShapes(Piece &piece)
{
    piece.stale = piece.stands = false;
    piece.shapes.clear();
    piece.leadShape.reset();
    piece.contextShape.reset();
    piece.asksLine = false;
    piece.line.reset();
}

void FieldLayout::layOut(int index)
{
    Piece &piece = pieces_[index];
    forgetShapes(piece);
    if (piece.tab) { // laid out once the line has placed it: layOutTab()
        if (!piece.layout)
            piece.layout = std::make_unique<QTextLayout>();
        piece.lead = piece.prefix = 0;
        piece.leadX = 0;
        piece.tabWidth = -1;
        piece.ink = TextInk::Extent();
        return;
    }
    describe(piece);
    if (takeEmptyLine(piece) || layOutFromShapes(index))
        return;
    layOutLine(piece, !preedit_.isEmpty() && index == preeditPiece());
    // Measured on the text as given, controls and all, as the toolkit's
    // field measures it to centre the line.
    piece.ink = inkOfText(piece.start, piece.length);
}

// What `length` units of the text from `from` cover, as the font measures
// them: a colour emoji's reach as its kept shape read it from the font's
// tables, since measuring it through the font engine decodes its picture
// twice, once more than shaping it alone.
TextInk::Extent FieldLayout::inkOfText(int from, int length) const
{
    const QStringView raw = QStringView(raw_).sliced(from, length);
    bool emoji = false;
    for (int at = 0; at < length && !emoji; at = afterCodePoint(raw, at))
        emoji = mayBeColour(codePointAt(raw, at));
    if (!emoji)
        return ink_.of(raw);
    return ink_.of(raw, [&](qsizetype start, QStringView character) -> std::optional<TextInk::Extent> {
        if (!mayBeColour(codePointAt(character, 0)) || character != QStringView(text_).sliced(from + start, character.size()))
            return std::nullopt;
        const auto shape = clusterShapes_.of(character);
        return shape && shape->colour ? shape->ink : std::nullopt;
    });
}

// The piece's own line: its text, with what is laid out before and after it.
void FieldLayout::layOutLine(Piece &piece, bool preedit) const
{
    const QString text = lineText(piece);
    if (!piece.layout) {
        piece.layout = std::make_unique<QTextLayout>();
        piece.layout->setCacheEnabled(true);
    }
    QTextLayout &layout = *piece.layout;
    layout.setFont(font_);
    layout.setText(text);
    // The line's, not the piece's: in a run against the line too, whose
    // levels then are as in the line, and so where the toolkit answers a
    // position between two of them.
    QTextOption option = lineOption();
    option.setTextDirection(rightToLeft_ ? Qt::RightToLeft : Qt::LeftToRight);
    layout.setTextOption(option);
    setPreeditOn(layout, piece, preedit);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    work_.shaped += text.size() + (preedit ? preedit_.size() : 0);
    measureStretch(piece, line, piece.length + (preedit ? int(preedit_.size()) : 0));
}

// The text a piece's own line lays out: the letter that leads it, the
// characters beside it, and what the one after it joins.
QString FieldLayout::lineText(const Piece &piece) const
{
    QString text;
    if (piece.prefix)
        text = QString::fromUcs4(&piece.prefixSample, 1) + QChar(0x200B);
    if (piece.markBefore)
        text += QChar(piece.markBefore);
    text += QStringView(text_).sliced(piece.start - piece.leadLength,
                                      piece.leadLength + piece.length + piece.contextLength);
    // The character after the piece joined to what follows it, as in the
    // line, so that what of it reaches into the piece has its form there.
    if (piece.contextLength && joinsNext(text_, piece.start + piece.length, piece.contextLength))
        text += QChar(0x200D);
    if (piece.markAfter)
        text += QChar(piece.markAfter);
    return text;
}

// The pre-edit text and its formats in the piece's layout where it holds
// them, else none.
void FieldLayout::setPreeditOn(QTextLayout &layout, const Piece &piece, bool preedit) const
{
    QList<QTextLayout::FormatRange> formats;
    if (preedit) {
        layout.setPreeditArea(preeditPosition_ - piece.start + piece.lead, preedit_);
        for (QTextLayout::FormatRange format : preeditFormats_) {
            format.start += piece.lead - piece.start; // no pre-edit text comes before its own piece
            formats.append(format);
        }
    } else {
        layout.setPreeditArea(-1, QString());
    }
    layout.setFormats(formats);
}

// The piece's own stretch of its line, `length` units: from where the
// characters before it end to where the one after it starts, from the
// right where it runs right to left. A piece in a run against the line has
// no character before it laid out (it would stand at the line's level,
// apart), and the one after it starts its next piece, of the run's level
// too. (What the last glyph reaches past its advance is the whole line's:
// see place(); before a run against the line, not the line's either.)
void FieldLayout::measureStretch(Piece &piece, const QTextLine &line, int length) const
{
    const bool rightToLeft = pieceRightToLeft(piece);
    // After a tab, which stands at the line's level, the piece starts at the
    // tab's far end, its own line's tab stop: its first character may stand
    // further on, inside a run.
    const bool afterTab = piece.leadLength && text_[piece.start - 1] == u'\t';
    const auto tabEnd = [&] {
        const qreal tabStart = line.cursorToX(piece.lead - 1);
        return rightToLeft_ ? tabStart - tabWidthAt(line.horizontalAdvance() - tabStart)
                            : tabStart + tabWidthAt(tabStart);
    };
    const qreal leadEnd = afterTab    ? tabEnd()
                          : piece.lead ? line.cursorToX(piece.lead)
                          : rightToLeft ? line.horizontalAdvance()
                                        : 0;
    const bool last = piece.start + piece.length == text_.size();
    const qreal contextStart = piece.contextLength ? line.cursorToX(piece.lead + length)
                               : rightToLeft      ? 0
                               : last             ? line.naturalTextWidth()
                                                  : line.horizontalAdvance();
    piece.leadX = rightToLeft ? contextStart : leadEnd;
    piece.width = rightToLeft ? leadEnd - contextStart : contextStart - leadEnd;
}

// The piece as its own line lays it out: itself, unless it is drawn from
// shapes and asks its line.
const FieldLayout::Piece &FieldLayout::asLine(int index) const
{
    const Piece &piece = pieces_[index];
    if (piece.layout || !piece.asksLine)
        return piece;
    if (!piece.line) {
        auto line = std::make_unique<Piece>();
        line->start = piece.start;
        line->length = piece.length;
        line->leadLength = piece.leadLength;
        line->contextLength = piece.contextLength;
        line->prefixScript = piece.prefixScript;
        line->prefixSample = piece.prefixSample;
        line->ownScript = piece.ownScript;
        line->reversed = piece.reversed;
        placePrefix(*line);
        layOutLine(*line, false); // no piece with pre-edit text is drawn from shapes
        piece.line = std::move(line);
    }
    // Where the piece stands, which an edit before it moves.
    piece.line->start = piece.start;
    piece.line->x = piece.x;
    return *piece.line;
}

// True where a line position falls inside a character a piece drawn from
// shapes draws: its own or one beside it.
bool FieldLayout::splitsCharacter(int index, int position) const
{
    const Piece &piece = pieces_[index];
    int at = lineStart(index);
    if (piece.leadShape && position > at - piece.leadShape->length && position < at)
        return true;
    for (const ShapedCharacter &character : piece.shapes) {
        if (position > at && position < at + character.shape->length)
            return true;
        at += character.shape->length;
    }
    return piece.contextShape && position > at && position < at + piece.contextShape->length;
}

// Lays out again each piece whose own text would be given another script
// than the line gives the run it starts in: that of the last character before
// it with a script of its own, or at the start of the line, of the first one.
// Those shaped outside pieces [nowFrom, nowTo) are left stale, to be laid out
// again once they show.
void FieldLayout::matchScripts(int nowFrom, int nowTo)
{
    if (whole_)
        return;
    const QStringView text(text_);
    const ScriptSample first = firstScriptSample(text);
    ScriptSample last;
    // Each piece looks back from where it starts to the nearest character
    // that bears on its run, no further than the last piece looked: a step
    // or two in most text, never more than one pass over the line.
    const int firstRightToLeft = firstRightToLeftAt(text, units_.rightToLeft > 0);
    int looked = 0;
    for (int index = 0; index < int(pieces_.size()); ++index) {
        Piece &piece = pieces_[index];
        const int from = piece.start - (piece.lead - piece.prefix);
        lookBack(text, from, looked, firstRightToLeft, rightToLeft_, last);
        looked = std::max(looked, from);
        const bool afterRightToLeft = firstRightToLeft < looked;
        // A tab draws nothing of its own; a piece in a run against the line
        // starts with a letter, whose script its run takes, but for one of
        // no script (a flag's), which takes the script of the run's letter
        // before it, as in the line; not of one of the line's direction,
        // which would stand apart at the piece's far end.
        if (piece.tab || (piece.reversed && !joinsAnyScript(QChar::script(codePointAt(text, piece.start)))))
            continue;
        // After text that runs right to left, what has no script of its own
        // takes the script after it; but where what the piece lays out starts
        // with a character of no script that runs left to right (a flag's
        // letters), the toolkit's run holds it in the script of the letter
        // before, which then leads the piece: no letter before such a
        // character turns the levels after it. So after a tab, where a mark
        // of no width stands for the letter before it (see marksBesideTabs()):
        // what starts the piece with no script of its own takes that letter's.
        const char32_t leading = from < text.size() ? codePointAt(text, from) : 0;
        const bool acrossTab = piece.markBefore != 0;
        const bool heldBefore = !rightToLeft_ && last.script == QChar::Script_Common && last.code
                                && (acrossTab ? isRightToLeft(last.code)
                                              : isStrongRightToLeft(last.code)
                                                    && QChar::script(leading) == QChar::Script_Common
                                                    && QChar::direction(leading) == QChar::DirL);
        const bool found = last.script != QChar::Script_Common || heldBefore;
        const QChar::Script line = heldBefore ? QChar::script(last.code)
                                   : found    ? last.script
                                   : afterRightToLeft ? piece.ownScript
                                                      : first.script;
        const char32_t sample = found ? last.code : first.code;
        // A letter that runs right to left would start a run of its own: none
        // then, but where the line runs that way and the letter stands at its
        // level, or where it holds what follows it (above). Nor there one of
        // no script the toolkit knows, which it takes to run left to right,
        // the line's levels found otherwise.
        const bool leftToRight = QChar::direction(sample) == QChar::DirL;
        const bool fits = piece.reversed ? leftToRight == rightToLeft_ && line != QChar::Script_Unknown
                          : rightToLeft_ ? isStrongRightToLeft(sample) || (leftToRight && line != QChar::Script_Unknown)
                                         : leftToRight || heldBefore;
        const QChar::Script wanted = piece.ownScript == line || !fits ? QChar::Script_Common : line;
        if (wanted != piece.prefixScript)
            leadAnew(index, wanted, sample, index < nowFrom || index >= nowTo);
    }
}

// Lays out again each piece beside a tab whose marks beyond the tab no
// longer stand for what lies there: a letter typed far before a tab may
// turn the neutrals after it. Those outside pieces [nowFrom, nowTo) are
// left stale, laid out again once they show.
void FieldLayout::matchTabSides(int nowFrom, int nowTo)
{
    if (whole_ || !bidiCut_ || units_.tabs == 0)
        return;
    for (int index = 0; index < int(pieces_.size()); ++index) {
        Piece &piece = pieces_[index];
        const auto marks = marksBesideTabs(piece);
        if (marks == std::pair(piece.markBefore, piece.markAfter))
            continue;
        std::tie(piece.markBefore, piece.markAfter) = marks;
        if (piece.shaped() && (index < nowFrom || index >= nowTo))
            piece.stale = true;
        else if (piece.shaped())
            layOut(index);
        else
            placePrefix(piece);
    }
}

// A piece led by a letter of another script from now on; `later` where it
// is laid out again only once it shows.
void FieldLayout::leadAnew(int index, QChar::Script script, char32_t sample, bool later)
{
    Piece &piece = pieces_[index];
    piece.prefixScript = script;
    piece.prefixSample = sample;
    if (piece.shaped() && later) // what leads it in its layout stays until it is laid out again
        piece.stale = true;
    else if (piece.shaped())
        layOut(index);
    else // what else describes it is the same whatever leads it
        placePrefix(piece);
}

// A tab's piece laid out with its tab as wide as the line makes it and the
// character after it, which it draws what reaches into the tab's stretch of;
// the piece before it draws what of its own reaches there. Where that
// character stands inside a run against the line, another one stands next
// to the tab: the piece after the tab draws instead (see draw()).
void FieldLayout::layOutTab(Piece &piece)
{
    QTextLayout &layout = *piece.layout;
    const int end = piece.start + 1;
    const bool nextBeside = end < text_.size() && (!bidiCut_ || levels_.atBase(end));
    const int contextLength = nextBeside ? nextCharacter(raw_, end) - end : 0;
    layout.setFont(font_);
    layout.setText(text_.mid(piece.start, 1 + contextLength));
    QTextOption option = lineOption();
    // The line's direction, not its text's: stops counted from the right
    // where the line runs right to left.
    option.setTextDirection(rightToLeft_ ? Qt::RightToLeft : Qt::LeftToRight);
    option.setTabs({QTextOption::Tab(piece.width, QTextOption::LeftTab)});
    layout.setTextOption(option);
    layout.setPreeditArea(-1, QString());
    layout.setFormats({});
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    work_.shaped += layout.text().size();
    // Its stretch starts where the character after it ends, right to left.
    piece.leadX = rightToLeft_ ? line.cursorToX(1) : 0;
    piece.tabWidth = piece.width;
}

// The pieces from the line's start: each run of pieces against the line
// the other way about, its first piece farthest on.
void FieldLayout::orderPieces()
{
    order_.resize(pieces_.size());
    for (int index = 0; index < int(pieces_.size());) {
        int end = index + 1;
        while (pieces_[index].reversed && end < int(pieces_.size()) && pieces_[end].reversed)
            ++end;
        for (int at = index; at < end; ++at)
            order_[at] = index + end - 1 - at;
        index = end;
    }
    for (int at = 0; at < int(order_.size()); ++at)
        pieces_[order_[at]].order = at;
}

void FieldLayout::place()
{
    orderPieces();
    qreal x = 0;
    ascent_ = descent_ = 0;
    tallest_ = deepest_ = -1;
    TextInk::Extent ink = preeditInk_;
    for (const int index : order_) {
        Piece &piece = pieces_[index];
        piece.x = x;
        if (piece.tab) { // on to the next tab stop, as the toolkit's line goes
            piece.width = tabWidthAt(x);
            if (piece.layout && piece.width != piece.tabWidth)
                layOutTab(piece);
        }
        x += piece.width;
        if (piece.layout) {
            const QTextLine line = piece.layout->lineAt(0);
            if (line.ascent() > ascent_)
                ascent_ = line.ascent(), tallest_ = index;
            if (line.descent() > descent_)
                descent_ = line.descent(), deepest_ = index;
        } else if (piece.shaped()) {
            ascent_ = std::max(ascent_, piece.ascent);
            descent_ = std::max(descent_, piece.descent);
        }
        ink.unite(piece.ink);
    }
    width_ = x;
    if (rightToLeft_) // the first piece at the right end
        for (Piece &piece : pieces_)
            piece.x = x - piece.x - piece.width;
    // The line's last glyph, which ends the last piece, can reach past its
    // advance where it runs right to left: the line is as much wider, at its
    // right end.
    const Piece &last = pieces_.back();
    if (pieceRightToLeft(last) && last.layout && !last.tab) {
        const QTextLine line = last.layout->lineAt(0);
        width_ += line.naturalTextWidth() - line.horizontalAdvance();
    }
    inkHeight_ = ink.covers() ? ink.bottom - ink.top : 0;
}
