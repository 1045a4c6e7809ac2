// Where the field's line is cut into pieces, and where it is laid out whole.
#include "FieldLayout.h"

#include "LineCharacters.h"
#include "LineDirection.h"

#include <QStringView>

using namespace lineCharacters;

// A tab is a piece of its own, whose width comes from where it stands.
std::vector<FieldLayout::Piece> FieldLayout::cut(int from, int to) const
{
    bool emojiCut = false; // only a text with emoji is looked at for their runs
    for (int at = from; at < to && !bidiCut_ && !emojiCut; ++at)
        emojiCut = partOfEmoji(text_, at);
    std::vector<Piece> pieces;
    int start = from;
    do {
        const int end = std::min(pieceEnd(start, to, emojiCut), to);
        Piece piece;
        piece.start = start;
        piece.length = end - start;
        piece.tab = !whole_ && piece.length == 1 && text_[start] == u'\t';
        piece.reversed = !whole_ && bidiCut_ && levels_.runFrom(start).start <= start;
        pieces.push_back(std::move(piece));
        start = end;
    } while (start < to);
    return pieces;
}

// The first place after a word at least pieceUnits on; where no word ends
// within the next pieceUnits, the first place between characters; in a run
// of emoji, the first place between them emojiPieceUnits on. A long
// run against the line ends the piece before it and the piece it ends.
int FieldLayout::pieceEnd(int start, int to, bool emojiCut) const
{
    if (start >= to || text_[start] == u'\t')
        return start + 1;
    const BidiLevels::Run run = bidiCut_ ? levels_.runFrom(start) : BidiLevels::Run();
    const bool reversed = run.start <= start;
    to = std::min(to, reversed ? run.end : run.start);
    int end = start + 1, betweenCharacters = -1;
    if (!emojiCut && end < std::min(to, start + pieceUnits)) { // short of pieceUnits only a tab ends it
        const int reach = std::min(to, start + pieceUnits);
        const qsizetype tab = QStringView(text_).sliced(end, reach - end).indexOf(u'\t');
        end = tab < 0 ? reach : end + int(tab);
    }
    bool afterEmoji = partOfEmoji(text_, start);
    bool amidEmoji = emojiCut; // all the piece holds so far, and what follows, are emoji
    FlagGlyphs flags = flagGlyphsFrom(start);
    for (; end < to && text_[end] != u'\t'; ++end) {
        // An isolate stands whole in one piece.
        const bool inIsolate = !isolates_.empty() && isolates_.bars(end);
        if (emojiCut) { // where a long run of emoji starts or ends, to be drawn from kept shapes
            const bool emoji = partOfEmoji(text_, end);
            const bool edge = emoji != afterEmoji && emojiEdge(text_, end, emoji);
            amidEmoji = amidEmoji && afterEmoji && emoji;
            afterEmoji = emoji;
            if (edge && !inIsolate)
                break;
        }
        if (inIsolate || end < start + (amidEmoji ? emojiPieceUnits : pieceUnits))
            continue;
        // A pair of brackets takes its direction from all it holds, unless
        // its letters beside each give it the same; in a long run, which no
        // pair holds in part, each stands at the run's level.
        if (bidiCut_ && !reversed && brackets_.partsHeld(end))
            continue;
        const bool flagsMeet = emojiCut && insideFlags(text_, end) && flagGlyphsMeet(flags, end);
        const PieceEdge edge = edgeAt(end, reversed, amidEmoji, flagsMeet);
        if (edge == PieceEdge::Here)
            break;
        if (edge == PieceEdge::IfNoWordEnds && betweenCharacters < 0)
            betweenCharacters = end;
        if (betweenCharacters >= 0 && end >= start + 2 * pieceUnits)
            return betweenCharacters;
    }
    return end;
}

// Whether a piece that has grown long enough ends before position: at a
// word's end (or before a letter after a space, where the line or its run
// goes right to left), or, if no word ends soon, between two characters
// that nothing shapes together: the window font forms no ligature, a mark
// is placed on its own letter, nothing joins an emoji no joiner holds, and
// no flag takes a letter of the next. Where the toolkit's cursor pairs a
// run's letters otherwise, no place in it will do.
FieldLayout::PieceEdge FieldLayout::edgeAt(int position, bool reversed, bool amidEmoji, bool flagsMeet) const
{
    if (rightToLeft_ || reversed) {
        if (cutsBefore(position, reversed))
            return PieceEdge::Here;
    } else if (!bidiCut_ || QChar::direction(codePointAt(text_, position)) == QChar::DirL) {
        if (endsWord(text_, position) || (amidEmoji && (breaksCharacters(text_, position) || flagsMeet)))
            return PieceEdge::Here;
    }
    const bool between = breaksCharacters(text_, position) || flagsMeet;
    return between && (!bidiCut_ || partsAtLineLevel(position, reversed)) ? PieceEdge::IfNoWordEnds : PieceEdge::No;
}

// The start of a run of flags, where the toolkit's cursor steps pair its
// letters from the first; else none (-1).
int FieldLayout::pairedFrom(int runStart) const
{
    return nextCharacter(text_, runStart) == runStart + 4 ? runStart : -1;
}

// The line's glyphs in runs of flags, followed from `position`, where a
// piece starts: a place no glyph and no character of the line crosses.
FieldLayout::FlagGlyphs FieldLayout::flagGlyphsFrom(int position) const
{
    return {position, insideFlags(text_, position) ? position : -1};
}

// True where, inside a run of flags, the line may be cut at `position`
// (past all asked before): where two of the font's glyphs meet at a step
// of the toolkit's cursor, which pairs the letters from the run's first.
// Where a glyph crosses a step (see flagGlyphEnd()), the toolkit takes the
// letters on both sides for one cluster in placing the cursor, squeezing
// their steps into its first glyph, up to where a glyph and a step meet again.
bool FieldLayout::flagGlyphsMeet(FlagGlyphs &flags, int position) const
{
    while (flags.glyph < position) {
        if (startsFlags(text_, flags.glyph))
            flags.pairedFrom = pairedFrom(flags.glyph);
        flags.glyph = isRegionalIndicator(codePointAt(text_, flags.glyph)) ? flagGlyphEnd(text_, flags.glyph)
                                                                            : afterCodePoint(text_, flags.glyph);
    }
    return flags.glyph == position && flags.pairedFrom >= 0 && (position - flags.pairedFrom) % 4 == 0;
}

// A line that runs right to left is cut before a letter that does, after a
// space: both sides of the cut then stand at the line's own level, and the
// pieces follow each other from the right. No such letter stands alone
// (most join, or take marks), so nowhere else. A long run against the line
// is cut the same way at the run's own level, before a letter of its direction.
bool FieldLayout::cutsBefore(int position, bool reversed) const
{
    if (text_[position - 1] != u' ')
        return false;
    const char32_t code = codePointAt(text_, position);
    if (!reversed)
        return isStrongRightToLeft(code);
    const bool letter = rightToLeft_ ? QChar::direction(code) == QChar::DirL : isStrongRightToLeft(code);
    return letter && levels_.atRunLevel(position - 1) && levels_.atRunLevel(position);
}

// Where a piece may start between two characters that nothing shapes
// together, beside text that runs right to left: where the line runs left
// to right, at a letter that does; where it runs right to left, also where
// no letter starts one (a letter of Hebrew among emoji), between two
// characters at the line's level, since the piece after it, laid out the
// line's way, then gives its text the levels it has in the line; but not
// before a number that no letter precedes, whose kind the letter before the
// piece decides. In a long run against the line, nowhere.
bool FieldLayout::partsAtLineLevel(int position, bool reversed) const
{
    if (reversed)
        return false;
    if (!rightToLeft_)
        return QChar::direction(codePointAt(text_, position)) == QChar::DirL;
    return levels_.atBase(position - 1) && levels_.atBase(position) && !levels_.numberAhead(position);
}

// Laid out whole: where the text or the pre-edit text asks for it (an
// embedding or an override; an isolate in the pre-edit text, or one that
// holds a tab, which is a piece of its own); where the
// line holds text that runs right to left and more brackets open at once than
// are paired, or a bracket in the pre-edit text, which might pair with one
// in another piece; where it holds such text and a tab, which ends a piece,
// inside a pair of brackets, or where what lies beyond a tab is more than
// one mark stands for (see BidiLevels::TabSides);
// where the line runs right to left and has pre-edit text; and where the
// pre-edit text follows a tab, whose piece holds nothing else, or holds a tab,
// which would be as wide as its piece's tab stops make it.
// Else text that runs against the line stands within a piece: each piece
// starts with a letter that runs the line's way, so that every run's direction
// and every neutral's is found within the piece, as within the whole line.
bool FieldLayout::wantsWhole() const
{
    const bool rightToLeft = units_.rightToLeft + preeditUnits_.rightToLeft > 0;
    return units_.whole + preeditUnits_.whole + preeditUnits_.isolates > 0 || isolates_.holdTab()
        || (rightToLeft && (!brackets_.complete() || preeditUnits_.brackets > 0
                            || (units_.tabs > 0 && (brackets_.holdTab() || !levels_.tabSidesMarked()))))
        || preeditUnits_.rightToLeft > 0 || (!preedit_.isEmpty() && runsRightToLeft())
        || (!preedit_.isEmpty() && preeditPosition_ > 0 && preeditPosition_ <= text_.size()
            && text_[preeditPosition_ - 1] == u'\t')
        || preeditUnits_.tabs > 0
        || (!preedit_.isEmpty() && !levels_.runs().empty()); // which might part a run against the line
}

// The line's direction, as the toolkit's line finds it.
bool FieldLayout::runsRightToLeft() const
{
    return lineDirection(text_) == Qt::RightToLeft;
}
