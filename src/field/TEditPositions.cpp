// The field's text positions and the points and boxes they stand at.
#include "TEdit.h"

#include "ShownText.h"

#include <cmath>

namespace {

// An input method's pop-up is placed by a rectangle this much wider than the cursor on each side.
constexpr int cursorRectMargin = 5;

} // namespace

// The text position nearest to `x`; a point on the pre-edit text gives the cursor.
int TEdit::textPositionAt(int x) const
{
    int onLine = layout_.xToCursor(x - lineOrigin().x());
    if (editing_.composing() && onLine > editing_.cursor()) {
        const int preeditLength = int(editing_.preedit().text.size());
        onLine = std::max(editing_.cursor(), onLine - preeditLength);
    }
    return std::clamp(onLine, 0, int(editing_.text().size()));
}

// Where a click at `x` puts the cursor: between the whole characters
// nearest the point. The line answers as the toolkit's does, which over a
// character the fonts draw as several glyphs can be a place inside it, or
// past it, as far as the end of the run it stands in: from there the
// cursor goes on to each place beside it that is nearer the point. Where
// some of the line runs right to left, the places beside each other in the
// text need not stand so on the line, and the line's answer stands.
int TEdit::clickedPosition(int x) const
{
    int nearest = wholeCharacterStart(editing_.text(), textPositionAt(x));
    if (layout_.holdsRightToLeft())
        return nearest;
    const qreal onLine = x - lineOrigin().x();
    const auto distance = [&](int position) { return std::abs(layout_.cursorToX(linePosition(position)) - onLine); };
    for (bool moved = true; moved;) {
        moved = false;
        for (const int beside : {editing_.previousCharacter(nearest), editing_.nextCharacter(nearest)}) {
            if (beside != nearest && distance(beside) < distance(nearest)) {
                nearest = beside;
                moved = true;
                break;
            }
        }
    }
    return nearest;
}

int TEdit::cursorPositionAt(const QPoint &point) const
{
    return textPositionAt(point.x());
}

QRect TEdit::cursorRectAt(int position) const
{
    const int x = lineX(std::clamp(position, 0, int(editing_.text().size())));
    const int height = int(std::ceil(layout_.ascent() + layout_.descent())) + 1;
    const QRect rect(x - cursorRectMargin, 0, cursorWidth_ + 2 * cursorRectMargin - 1, height);
    return rect.translated(lineOrigin());
}

QRect TEdit::characterRect(int position) const
{
    const int length = int(editing_.text().size());
    const int start = std::clamp(position, 0, length), end = editing_.nextCharacter(start);
    const int left = lineX(start), right = lineX(end);
    const QRect line = lineRect();
    return QRect(std::min(left, right) + lineOrigin().x(), line.y(), std::abs(right - left), line.height());
}

bool TEdit::onPreedit(const QPoint &point) const
{
    if (!editing_.composing())
        return false;
    const int onLine = layout_.xToCursor(point.x() - lineOrigin().x()) - editing_.cursor();
    return onLine >= 0 && onLine <= editing_.preedit().text.size();
}
