// The levels of a line's text as the bidirectional algorithm resolves them, and its long runs against the line.
#include "BidiLevels.h"

#include "ShownText.h"

#include <QChar>

#include <unicode/ubidi.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <memory>
#include <new>

namespace {

// The class the toolkit's line gives a character, from its own tables: where
// they are of an older Unicode than ICU's, a character they do not hold
// runs left to right there (an emoji newer than they are), so the levels
// come out as the toolkit's. Its isolates are numbered otherwise.
UCharDirection U_CALLCONV toolkitClass(const void *, UChar32 code)
{
    static_assert(int(QChar::DirAL) == U_RIGHT_TO_LEFT_ARABIC && int(QChar::DirBN) == U_BOUNDARY_NEUTRAL);
    switch (QChar::direction(char32_t(code))) {
    case QChar::DirLRI: return U_LEFT_TO_RIGHT_ISOLATE;
    case QChar::DirRLI: return U_RIGHT_TO_LEFT_ISOLATE;
    case QChar::DirFSI: return U_FIRST_STRONG_ISOLATE;
    case QChar::DirPDI: return U_POP_DIRECTIONAL_ISOLATE;
    default: return UCharDirection(QChar::direction(char32_t(code)));
    }
}

} // namespace

BidiLevels::BidiLevels(QStringView line, bool rightToLeft, const BracketPairs &brackets, int longRun,
                       const IsolateSpans &isolates)
    : base_(rightToLeft ? 1 : 0)
{
    const int length = int(line.size());
    if (length == 0)
        return;
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UBiDi, void (*)(UBiDi *)> bidi(ubidi_openSized(length, 0, &status), ubidi_close);
    ubidi_setClassCallback(bidi.get(), toolkitClass, nullptr, nullptr, nullptr, &status);
    ubidi_setPara(bidi.get(), reinterpret_cast<const UChar *>(line.utf16()), length, base_, nullptr, &status);
    const UBiDiLevel *levels = U_SUCCESS(status) ? ubidi_getLevels(bidi.get(), &status) : nullptr;
    if (U_FAILURE(status) || !levels)
        throw std::bad_alloc(); // ICU fails only for want of memory
    levels_.assign(levels, levels + length);
    // Its initiator and its PDI stand at one level, that of the neutral
    // they make together.
    for (const IsolateSpans::Span &span : isolates.spans())
        std::fill(levels_.begin() + span.start + 1, levels_.begin() + span.end, levels_[span.start]);
    const QString outside = isolates.empty() ? QString() : isolates.outside(line);
    const QStringView text = isolates.empty() ? line : QStringView(outside);
    numberAhead_.assign(length, false);
    bool number = false;
    for (int at = length - 1; at >= 0; --at) {
        switch (QChar::direction(text[at].isLowSurrogate() ? codePointEndingAt(text, at + 1) : codePointAt(text, at))) {
        case QChar::DirL: case QChar::DirR: case QChar::DirAL: number = false; break;
        case QChar::DirEN: case QChar::DirAN: number = true; break;
        default: break;
        }
        numberAhead_[at] = number;
    }
    findRuns(text, brackets, longRun);
    if (!brackets.empty())
        findResolvedAlone(text);
    if (text.contains(u'\t'))
        findTabSides(text);
}

namespace {

// True where the character at `position` carries a mark after its first code point.
bool markedAt(QStringView text, int position)
{
    const int mark = afterCodePoint(text, position);
    if (mark >= nextCharacter(text, position))
        return false;
    const QChar::Category category = QChar::category(codePointAt(text, mark));
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
           || category == QChar::Mark_Enclosing;
}

// True where the character at `position` starts with a letter of either direction.
bool strongAt(QStringView text, int position)
{
    const QChar::Direction direction = QChar::direction(codePointAt(text, position));
    return direction == QChar::DirL || direction == QChar::DirR || direction == QChar::DirAL;
}

} // namespace

void BidiLevels::findRuns(QStringView text, const BracketPairs &brackets, int longRun)
{
    const int length = int(levels_.size());
    for (int at = 0; at < length;) {
        if (levels_[at] == base_) {
            ++at;
            continue;
        }
        Run run;
        run.start = at;
        while (at < length && levels_[at] != base_)
            ++at;
        run.end = at;
        // Joiners and other controls of no width that end the character
        // before the run take the run's level, but are shaped with what
        // they follow: they stay with the piece before it.
        while (run.start < run.end && QChar::direction(codePointAt(text, run.start)) == QChar::DirBN)
            run.start = afterCodePoint(text, run.start);
        if (run.end - run.start < longRun)
            continue;
        const QChar::Direction first = QChar::direction(codePointAt(text, run.start));
        const bool ownLetter = base_ ? first == QChar::DirL : first == QChar::DirR || first == QChar::DirAL;
        // A neutral with marks (a space, a sign, an emoji) right after the
        // run would start a piece whose own line answers a point on it
        // otherwise than the whole line, where the run stands before it; a
        // letter with marks (a flag's too) is answered alike in both.
        const bool markedAfter = run.end < length && markedAt(text, run.end) && !strongAt(text, run.end);
        // A pair that holds the run, or that the run holds, keeps its
        // brackets at the levels they have in the line when it is cut.
        if (ownLetter && !markedAfter && !brackets.straddles(run.start, run.end))
            runs_.push_back(run);
    }
}

// Forward, the direction each letter and number gives a neutral beside it,
// and the nearest before each unit; backward, the nearest after it.
void BidiLevels::findResolvedAlone(QStringView text)
{
    enum Side : signed char { None = 0, Left = 1, Right = -1 };
    const Side base = base_ ? Right : Left;
    const int length = int(levels_.size());
    std::vector<Side> own(length, None), before(length, base);
    Side letter = base, last = base;
    for (int at = 0; at < length; ++at) {
        before[at] = last;
        if (text[at].isLowSurrogate())
            continue;
        switch (QChar::direction(codePointAt(text, at))) {
        case QChar::DirL: own[at] = letter = Left; break;
        case QChar::DirR: case QChar::DirAL: own[at] = letter = Right; break;
        case QChar::DirEN: own[at] = letter == Left ? Left : Right; break;
        case QChar::DirAN: own[at] = Right; break;
        default: break;
        }
        last = own[at] ? own[at] : last;
    }
    resolvedAlone_.assign(length, false);
    Side after = base;
    bool markAfter = false;
    for (int at = length - 1; at >= 0; --at) {
        const Side side = before[at] == after ? after : base;
        const unsigned char level = side == base ? base_ : base_ + 1;
        resolvedAlone_[at] = !markAfter && levels_[at] == level;
        after = own[at] ? own[at] : after;
        markAfter = QChar::direction(text[at].unicode()) == QChar::DirNSM;
    }
}

int BidiLevels::levelEnd(int position, int limit) const
{
    if (position >= int(levels_.size()))
        return position;
    const auto from = levels_.begin() + position;
    const auto to = levels_.begin() + std::clamp(limit, position, int(levels_.size()));
    return int(std::find_if(from, to, [level = *from](unsigned char at) { return at != level; }) - levels_.begin());
}

BidiLevels::Run BidiLevels::runFrom(int position) const
{
    const auto after = std::upper_bound(runs_.begin(), runs_.end(), position,
                                        [](int at, const Run &run) { return at < run.end; });
    return after == runs_.end() ? Run() : *after;
}

namespace {

// The mark of no width of a letter's direction: left to right, right to
// left, or Arabic, after which a number is an Arabic one.
char16_t markOf(QChar::Direction direction)
{
    switch (direction) {
    case QChar::DirL: return 0x200E;
    case QChar::DirAL: return 0x061C;
    default: return 0x200F;
    }
}

} // namespace

// In one pass: the last letter before each tab, and the direction of the
// first letter or number after it as a neutral before it takes it (a
// number after a letter that runs left to right runs that way, else right
// to left); and whether an Arabic number or a bracket keeps one mark from
// standing for them. A bracket between a tab and the letter or number
// nearest it may pair and take a direction of its own from all its pair
// holds, which a neutral across the tab then takes from it: the mark stands
// for it too only where it stands at the level of that letter's direction.
void BidiLevels::findTabSides(QStringView text)
{
    const QChar::Direction base = base_ ? QChar::DirR : QChar::DirL;
    QChar::Direction letter = base; // the last one before, or the line's start
    bool arabicNumber = false;      // an Arabic number came after that letter
    bool nearestOdd = base_ != 0;   // the last letter or number turns a neutral after it right to left
    // Brackets since the last letter or number, and since the first tab
    // waiting for its far side: at an even level, at an odd one.
    unsigned char bracketsBefore = 0, bracketsAfter = 0;
    const auto against = [](unsigned char brackets, bool odd) { return (brackets & (odd ? 1 : 2)) != 0; };
    std::size_t waiting = 0;        // the first tab whose far side after it is not found yet
    const int length = int(text.size());
    for (int at = 0; at < length; at = afterCodePoint(text, at)) {
        if (text[at] == u'\t') {
            tabSidesMarked_ &= !(arabicNumber && letter == QChar::DirL) && !against(bracketsBefore, nearestOdd);
            tabSides_.push_back({at, letter == base ? char16_t(0) : markOf(letter), 0});
            continue;
        }
        const char32_t code = codePointAt(text, at);
        QChar::Direction towards = QChar::DirON;
        switch (const QChar::Direction direction = QChar::direction(code)) {
        case QChar::DirL: case QChar::DirR: case QChar::DirAL:
            letter = towards = direction;
            arabicNumber = false;
            break;
        case QChar::DirEN:
            towards = letter == QChar::DirL ? QChar::DirL : QChar::DirR;
            arabicNumber = false;
            break;
        case QChar::DirAN:
            towards = QChar::DirR;
            arabicNumber = true;
            break;
        case QChar::DirON:
            if (code <= 0xFFFF && u_getIntPropertyValue(UChar32(code), UCHAR_BIDI_PAIRED_BRACKET_TYPE) != U_BPT_NONE) {
                const unsigned char side = levels_[at] % 2 ? 2 : 1;
                bracketsBefore |= side;
                bracketsAfter |= waiting < tabSides_.size() ? side : 0;
            }
            continue;
        default:
            continue;
        }
        nearestOdd = towards != QChar::DirL;
        tabSidesMarked_ &= !against(bracketsAfter, nearestOdd);
        bracketsBefore = bracketsAfter = 0;
        const bool towardsBase = (towards == QChar::DirL) == (base == QChar::DirL);
        for (; waiting < tabSides_.size(); ++waiting)
            tabSides_[waiting].after = towardsBase ? 0 : markOf(towards == QChar::DirL ? QChar::DirL : QChar::DirR);
    }
    tabSidesMarked_ &= !against(bracketsAfter, base_ != 0); // the line's end runs its way
}

BidiLevels::TabSides BidiLevels::tabSides(int tab) const
{
    const auto at = std::lower_bound(tabSides_.begin(), tabSides_.end(), tab,
                                     [](const TabSides &sides, int position) { return sides.tab < position; });
    return at != tabSides_.end() && at->tab == tab ? *at : TabSides{tab, 0, 0};
}
