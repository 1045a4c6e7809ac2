// The text as the field shows it, and its character steps found near the position.
#include "ShownText.h"

#include "CharacterCount.h"

#include <QTextBoundaryFinder>

#include <unicode/uchar.h>

#include <algorithm>

namespace {

// True where an emoji starts at `at` that nothing before it joins: no joiner
// and no prepended mark stands before it.
bool startsLoneEmoji(QStringView text, int at)
{
    if (text[at - 1] == QChar(0x200D) || text[at].isLowSurrogate())
        return false;
    return u_hasBinaryProperty(UChar32(codePointAt(text, at)), UCHAR_EXTENDED_PICTOGRAPHIC)
        && u_getIntPropertyValue(UChar32(codePointEndingAt(text, at)), UCHAR_GRAPHEME_CLUSTER_BREAK) != U_GCB_PREPEND;
}

// The nearest position at or before `position` where grapheme clusters are
// known to break whatever comes before. Finding clusters from there gives
// what finding them from the start of the text gives.
int safeStart(QStringView text, int position)
{
    for (int at = position; at > 0; --at)
        if (breaksCharacters(text, at))
            return at;
    return 0;
}

// The stretch `from` .. `to` of the text as shown, for finding breaks in it:
// a surrogate half without its partner in the text is taken as the
// replacement character it shows as, so that a break beside it is found
// alike whichever way it is looked for.
QString forBreaks(QStringView text, int from, int to)
{
    QString result = shown(text.sliced(from, to - from));
    for (int at = from; at < to; ++at) {
        const QChar unit = text[at];
        const bool paired = unit.isHighSurrogate() ? at + 1 < text.size() && text[at + 1].isLowSurrogate()
                            : unit.isLowSurrogate() ? at > 0 && text[at - 1].isHighSurrogate()
                                                    : true;
        if (!paired)
            result[at - from] = QChar::ReplacementCharacter;
    }
    return result;
}

} // namespace

char32_t codePointAt(QStringView text, int position)
{
    const QChar unit = text[position];
    if (unit.isHighSurrogate() && position + 1 < text.size() && text[position + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(unit, text[position + 1]);
    return unit.unicode();
}

char32_t codePointEndingAt(QStringView text, int position)
{
    const QChar unit = text[position - 1];
    if (unit.isLowSurrogate() && position >= 2 && text[position - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[position - 2], unit);
    return unit.unicode();
}

int afterCodePoint(QStringView text, int position)
{
    return position + (QChar::requiresSurrogates(codePointAt(text, position)) ? 2 : 1);
}

int beforeCodePoint(QStringView text, int position)
{
    return position - (QChar::requiresSurrogates(codePointEndingAt(text, position)) ? 2 : 1);
}

bool breaksCharacters(QStringView text, int position)
{
    const char16_t before = shownUnit(text[position - 1].unicode()), unit = shownUnit(text[position].unicode());
    return (standsAlone(unit) && (standsAlone(before) || isCombiningMark(before))) || startsLoneEmoji(text, position);
}

QString shown(QStringView text)
{
    QString result(text.size(), Qt::Uninitialized);
    std::transform(text.begin(), text.end(), result.begin(),
                   [](QChar unit) { return QChar(shownUnit(unit.unicode())); });
    return result;
}

int nextCharacter(QStringView text, int position)
{
    const int length = int(text.size());
    if (position < 0 || position >= length)
        return position;
    if (position + 1 == length || breaksCharacters(text, position + 1))
        return position + 1;
    const int from = safeStart(text, position);
    // A break found before the end of the stretch looked at is the text's own
    // break: each rule looks only one unit ahead.
    for (int to = std::min(length, position + 64);; to = std::min(length, 2 * to - from)) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, forBreaks(text, from, to));
        finder.setPosition(position - from);
        const int next = from + int(finder.toNextBoundary());
        if (next < to || to == length)
            return next;
    }
}

int previousCharacter(QStringView text, int position)
{
    if (position <= 0 || position > text.size())
        return position;
    if (position == 1 || breaksCharacters(text, position - 1))
        return position - 1;
    const int from = safeStart(text, position - 1);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, forBreaks(text, from, position));
    finder.toEnd();
    return from + int(finder.toPreviousBoundary());
}

QList<int> characterBoundaries(QStringView text, int from, int to)
{
    QList<int> boundaries;
    if (to - from < 2)
        return boundaries;
    // Each boundary before `to` is found from the units up to it.
    const int start = safeStart(text, from);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, forBreaks(text, start, to));
    finder.setPosition(from - start);
    for (qsizetype next = finder.toNextBoundary(); next > 0 && start + next < to; next = finder.toNextBoundary())
        boundaries.append(start + int(next));
    return boundaries;
}

int wholeCharacterStart(QStringView text, int position)
{
    // A step back over a stretch cut at `position` may land inside a
    // character that goes on past it: step back until the boundary is real.
    int start = position;
    while (start > 0 && start < text.size() && nextCharacter(text, previousCharacter(text, start)) != start)
        start = previousCharacter(text, start);
    return start;
}
