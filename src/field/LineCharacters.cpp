// What the characters of the field's line are, for cutting it and shaping it.
#include "LineCharacters.h"

#include "CharacterCount.h"

#include <algorithm>

namespace lineCharacters {

QTextOption lineOption()
{
    QTextOption option;
    option.setTextDirection(Qt::LayoutDirectionAuto);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    return option;
}

bool isEmoji(char32_t code)
{
    // Below U+203C only © and ® are pictographs: letters and digits are told
    // apart without opening ICU's emoji data, which start-up need not load.
    if (code < 0x203C)
        return code == 0x00A9 || code == 0x00AE;
    return u_hasBinaryProperty(UChar32(code), UCHAR_EXTENDED_PICTOGRAPHIC);
}

bool isRegionalIndicator(char32_t code)
{
    return code >= 0x1F1E6 && code <= 0x1F1FF;
}

bool mayBeColour(char32_t code)
{
    return isEmoji(code) || isRegionalIndicator(code);
}

bool inColour(const ClusterShapes::Shape &shape)
{
    return shape.colour || shape.colourSequence;
}

int flagLettersBefore(QStringView text, int position, int most)
{
    int letters = 0;
    for (int at = position; at >= 2 && letters < most && isRegionalIndicator(codePointEndingAt(text, at)); at -= 2)
        ++letters;
    return letters;
}

bool insideFlags(QStringView text, int position)
{
    return position >= 2 && position + 1 < text.size() && isRegionalIndicator(codePointAt(text, position))
        && isRegionalIndicator(codePointEndingAt(text, position));
}

bool startsFlags(QStringView text, int position)
{
    return position + 1 < text.size() && isRegionalIndicator(codePointAt(text, position))
        && (position < 2 || !isRegionalIndicator(codePointEndingAt(text, position)));
}

bool makesFlag(QStringView text, int position)
{
    return insideFlags(text, position + 2)
        && u_stringHasBinaryProperty(reinterpret_cast<const UChar *>(text.utf16() + position), 4,
                                     UCHAR_RGI_EMOJI_FLAG_SEQUENCE);
}

int flagGlyphEnd(QStringView text, int position)
{
    if (makesFlag(text, position))
        return position + 4;
    const bool nextLeft = insideFlags(text, position + 2) && !makesFlag(text, position + 2);
    return position + (nextLeft ? 4 : 2);
}

bool emojiEdge(QStringView text, int position, bool starts)
{
    const auto runHolds = [&](int from, int step) {
        int units = 0;
        for (int at = from; at >= 0 && at < text.size() && units < emojiRunUnits && partOfEmoji(text, at); at += step)
            ++units;
        return units >= emojiRunUnits;
    };
    if (starts)
        return standsAlone(text[position - 1].unicode()) && breaksCharacters(text, position) && runHolds(position, 1);
    return standsAlone(text[position].unicode()) && runHolds(position - 1, -1);
}

bool endsWord(QStringView text, int position)
{
    return text[position - 1] == u' ' && text[position] != u' ' && standsAlone(text[position].unicode());
}

bool isStrongRightToLeft(char32_t code)
{
    if (code < 0x0590)
        return false;
    const QChar::Direction direction = QChar::direction(code);
    return direction == QChar::DirR || direction == QChar::DirAL;
}

bool isRightToLeft(char32_t code)
{
    if (code < 0x0590) // before Hebrew, nothing does
        return false;
    switch (QChar::direction(code)) {
    case QChar::DirR: case QChar::DirAL: case QChar::DirAN: return true;
    default: return false;
    }
}

FieldLayout::Units unitsOf(QStringView text, int from, int to)
{
    FieldLayout::Units units;
    int brackets = 0; // apart from the rest, which keeps the loop over most text tight
    for (int i = from; i < to; ++i) {
        char32_t code = text[i].unicode();
        if (code < 0x0590 && code != u'\t') { // up to Hebrew, only the ASCII brackets bear on the cut
            brackets += code == u'(' || code == u')' || code == u'[' || code == u']' || code == u'{' || code == u'}';
            continue;
        }
        if (code == u'\t') {
            ++units.tabs;
            continue;
        }
        if (QChar::isHighSurrogate(code) && i + 1 < to && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (isRightToLeft(code))
            ++units.rightToLeft;
        switch (QChar::direction(code)) {
        // Embeddings and overrides: the direction of everything they hold,
        // and of what stands beside them, depends on where they start and end.
        case QChar::DirLRE: case QChar::DirRLE: case QChar::DirLRO: case QChar::DirRLO: case QChar::DirPDF:
            ++units.whole;
            break;
        case QChar::DirLRI: case QChar::DirRLI: case QChar::DirFSI: case QChar::DirPDI:
            ++units.isolates;
            break;
        default:
            break;
        }
        // Every bracket that pairs is of the Basic Multilingual Plane.
        if (code <= 0xFFFF && u_getIntPropertyValue(UChar32(code), UCHAR_BIDI_PAIRED_BRACKET_TYPE) != U_BPT_NONE)
            ++units.brackets;
    }
    units.brackets += brackets;
    return units;
}

bool joinsNext(QStringView text, int at, int length)
{
    const auto joining = [&](int position) {
        return UJoiningType(u_getIntPropertyValue(UChar32(codePointAt(text, position)), UCHAR_JOINING_TYPE));
    };
    const UJoiningType own = joining(at);
    if (own != U_JT_DUAL_JOINING && own != U_JT_LEFT_JOINING && own != U_JT_JOIN_CAUSING)
        return false;
    for (int next = at + length; next < text.size(); next = afterCodePoint(text, next)) {
        const UJoiningType after = joining(next);
        if (after != U_JT_TRANSPARENT)
            return after == U_JT_DUAL_JOINING || after == U_JT_RIGHT_JOINING || after == U_JT_JOIN_CAUSING;
    }
    return false;
}

bool joinsAnyScript(QChar::Script script)
{
    return script == QChar::Script_Common || script == QChar::Script_Inherited;
}

bool joinsAnyItem(QChar::Script script)
{
    return joinsAnyScript(script) || script == QChar::Script_Unknown;
}

QChar::Script runScript(QStringView text, int position)
{
    QChar::Script script = QChar::Script_Common;
    for (int at = position; at > 0 && joinsAnyItem(script) && !isRightToLeft(codePointEndingAt(text, at));
         at = beforeCodePoint(text, at))
        script = QChar::script(codePointEndingAt(text, at));
    for (int at = position; at < text.size() && joinsAnyItem(script);
         at = afterCodePoint(text, at))
        script = QChar::script(codePointAt(text, at));
    return script == QChar::Script_Unknown ? QChar::Script_Common : script;
}

QChar::Script firstScript(QStringView text)
{
    for (int at = 0; at < text.size(); at = afterCodePoint(text, at)) {
        const QChar::Script script = QChar::script(codePointAt(text, at));
        if (!joinsAnyScript(script))
            return script;
    }
    return QChar::Script_Common;
}

namespace {

// The item of `script` that holds `position`.
std::pair<int, int> itemOfScript(QStringView text, int position, QChar::Script script, const IsolateSpans &isolates)
{
    constexpr int itemUnits = 4096;
    const int length = int(text.size());
    const auto ownScript = [&](char32_t code) {
        const QChar::Script of = QChar::script(code);
        return (joinsAnyItem(of) || of == script) && !isRightToLeft(code) && code != u'\t';
    };
    // An isolate's text stands at another level than its initiator and its
    // PDI: an item ends after the one and before the other (a PDI that
    // closes none, outside all isolates, is a neutral like any other).
    const auto isolateEdge = [&](int at) {
        if (at <= 0 || at >= length || isolates.empty())
            return false;
        const QChar::Direction before = text[at - 1].direction();
        return before == QChar::DirLRI || before == QChar::DirRLI || before == QChar::DirFSI
            || (text[at].direction() == QChar::DirPDI && isolates.holds(at));
    };
    // The run starts after the last character of another script, and after
    // the characters of no script that go with that one.
    int start = position;
    while (start > 0 && !isolateEdge(start) && ownScript(codePointEndingAt(text, start)))
        start = beforeCodePoint(text, start);
    if (start > 0 && !isolateEdge(start))
        while (start < position && joinsAnyItem(QChar::script(codePointAt(text, start))))
            start = afterCodePoint(text, start);
    int end = position;
    while (end < length && (end == position || !isolateEdge(end)) && ownScript(codePointAt(text, end)))
        end = afterCodePoint(text, end);
    const int cut = start + (position - start) / itemUnits * itemUnits;
    return {cut, std::min(end, cut + itemUnits)};
}

} // namespace

std::pair<int, int> itemAround(QStringView text, int position, const IsolateSpans &isolates)
{
    return itemOfScript(text, position, runScript(text, position), isolates);
}

std::pair<int, int> itemOfCharacter(QStringView text, int position, const IsolateSpans &isolates)
{
    const char32_t code = codePointAt(text, position);
    const QChar::Script own = QChar::script(code);
    const bool hasOwn = !joinsAnyItem(own) && !isRightToLeft(code);
    return itemOfScript(text, position, hasOwn ? own : runScript(text, position), isolates);
}

} // namespace lineCharacters
