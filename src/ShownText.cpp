#include "ShownText.h"

#include "CharacterCount.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// The nearest position at or before `position` where grapheme clusters are
// known to break whatever comes before: between two units that each stand
// alone. Finding clusters from there gives what finding them from the start
// of the text gives, since no rule carries anything over such a break.
int safeStart(QStringView text, int position)
{
    for (int at = position; at > 0; --at)
        if (standsAlone(shownUnit(text[at - 1].unicode())) && standsAlone(shownUnit(text[at].unicode())))
            return at;
    return 0;
}

} // namespace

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
    const int from = safeStart(text, position);
    // A break found before the end of the stretch looked at is the text's own
    // break: each rule looks only one unit ahead.
    for (int to = std::min(length, position + 64);; to = std::min(length, 2 * to - from)) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, shown(text.sliced(from, to - from)));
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
    const int from = safeStart(text, position - 1);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, shown(text.sliced(from, position - from)));
    finder.toEnd();
    return from + int(finder.toPreviousBoundary());
}
