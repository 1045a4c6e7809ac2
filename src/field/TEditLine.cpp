// Where the field's line stands: its band, its scroll, and its shaping while the field is idle.
#include "TEdit.h"

#include <QStyle>
#include <QStyleOptionFrame>

#include <cmath>
#include <limits>

namespace {

// Between the contents' edges and the text line.
constexpr int sideMargin = 2;
constexpr int topMargin = 1;
// How many average characters wide the field would like to be.
constexpr int preferredCharacters = 17;
// How long one idle slice shapes the line, in nanoseconds: well within a frame.
constexpr qint64 layoutSlice = 2'000'000;

} // namespace

void TEdit::styleOption(QStyleOptionFrame *option) const
{
    option->initFrom(this);
    option->rect = contentsRect();
    option->lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, option, this);
    option->midLineWidth = 0;
    option->state |= QStyle::State_Sunken;
    option->features = QStyleOptionFrame::None;
}

// Where the style leaves room for the line within its panel.
QRect TEdit::panelContents() const
{
    const QRect rect = contentsRect();
    if (panelContentsKept_ && keptContentsRect_ == rect)
        return keptPanelContents_;
    QStyleOptionFrame option;
    styleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    if (eventsHandled_ > 0) {
        keptContentsRect_ = rect;
        keptPanelContents_ = contents;
        panelContentsKept_ = true;
    }
    return contents;
}

// The band the line is drawn in: centred in the contents, and as tall as
// the font or as what the glyphs cover, whichever is taller.
QRect TEdit::lineRect() const
{
    const QRect contents = panelContents();
    const int height = std::max(fontMetrics().height(), int(std::lround(layout_.inkHeight())));
    return QRect(contents.x() + sideMargin, contents.y() + (contents.height() - height + 1) / 2,
                 contents.width() - 2 * sideMargin, height);
}

// Where the line's top left lies in the field: scrolled, and with its
// baseline where the field's own font puts it.
QPoint TEdit::lineOrigin() const
{
    const QRect line = lineRect();
    return QPoint(line.x() - scroll_, line.y() + fontMetrics().ascent() - int(std::lround(layout_.ascent())));
}

// A text position's place on the line, which holds the pre-edit text at the cursor.
int TEdit::linePosition(int position) const
{
    const FieldEditing::Preedit &preedit = editing_.preedit();
    if (editing_.composing() && position == editing_.cursor())
        return position + preedit.cursor;
    if (editing_.composing() && position > editing_.cursor())
        return position + int(preedit.text.size());
    return position;
}

int TEdit::lineX(int position) const
{
    return int(std::lround(layout_.cursorToX(linePosition(position))));
}

// Shapes more of the line, and scrolls it by as much as that moves what
// shows: the cursor where it is in view, else what stands at the view's left
// edge, so that the view stays where it is. It moves by the fractions of a
// pixel too, so that once all is shaped, it stands where it would had the
// line been shaped when the view was put there.
template <class Shaping>
void TEdit::shapeKeepingViewStill(Shaping shaping)
{
    if (freshEstimates_) { // the view stands where it did in the line as shaped before
        shaping();
        return;
    }
    const int cursorX = lineX(editing_.cursor());
    const bool cursorInView = cursorX >= scroll_ && cursorX - scroll_ < lineRect().width();
    const int anchor = cursorInView ? linePosition(editing_.cursor()) : layout_.xToCursor(scroll_);
    const qreal before = layout_.cursorToX(anchor);
    shaping();
    placeView(scroll_ + scrollRounding_ + layout_.cursorToX(anchor) - before, 0);
}

// Scrolls the line `offset` pixels from the whole pixel nearest `x`, as the
// view is placed by a place on the line (the cursor, the line's end).
void TEdit::placeView(qreal x, int offset)
{
    const int rounded = int(std::floor(x + 0.5));
    scroll_ = rounded + offset;
    scrollRounding_ = x - rounded;
}

// What the line has still to shape, shaped while the field is idle, in
// slices short enough that a key waits for none.
void TEdit::layOutLater()
{
    if (!layout_.allShaped())
        layoutTimer_.start(0, this);
}

// A slice of what the line has still to shape, while the field is idle.
void TEdit::shapeWhileIdle()
{
    shapeKeepingViewStill([this] { layout_.layOutWhileIdle(layoutSlice); });
    if (layout_.allShaped()) {
        // Shaped, the view's own pieces may stand a fraction of a
        // pixel away, and the line may be taller.
        layoutTimer_.stop();
        update();
    }
}

QSize TEdit::sizeHint() const
{
    ensurePolished();
    const QFontMetrics metrics = fontMetrics();
    const QSize contents(metrics.horizontalAdvance(u'x') * preferredCharacters + 2 * sideMargin,
                         std::max(metrics.height(), 14) + 2 * topMargin);
    QStyleOptionFrame option;
    styleOption(&option);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, this);
}

// Scrolls the line as little as keeps the cursor in view; a line shorter
// than the view stands at the side its text starts from.
void TEdit::scrollToCursor()
{
    const QRect line = lineRect();
    // The view is placed by where the cursor and the line's end stand from
    // its left edge. Text that waits to be shaped lies at least the view's
    // width off the cursor (see below), and where it lies right of the view's
    // edge, the view goes with the cursor whatever its width. Where it lies
    // left of it, as where all of a long text is replaced while the view is
    // scrolled, where the view now stands depends on all of it.
    if (freshEstimates_ && layout_.waitsLeftOf(scroll_))
        layout_.layOutSome(std::numeric_limits<qint64>::max());
    // Whatever the view shows once scrolled lies within its width of the
    // cursor, and what the field's margins stand over within the field's.
    shapeKeepingViewStill([&] { layout_.layOutAround(linePosition(editing_.cursor()), width()); });
    freshEstimates_ = false; // placed by them from here on
    const qreal end = layout_.naturalWidth();
    const int used = int(std::lround(end)) + 1;
    const qreal cursorAt = layout_.cursorToX(linePosition(editing_.cursor()));
    const int cursorX = lineX(editing_.cursor());
    // Aligned by the text's own direction; a text without one runs left to right.
    const bool rightAligned = editing_.direction() == Qt::RightToLeft;
    if (used <= line.width())
        placeView(rightAligned ? end : 0, rightAligned ? 2 - line.width() : 0);
    else if (cursorX - scroll_ >= line.width())
        placeView(cursorAt, 1 - line.width());
    else if (cursorX < scroll_ && scroll_ < used)
        placeView(cursorAt, 0);
    else if (used - scroll_ < line.width())
        placeView(end, 2 - line.width());
    else if (scroll_ < 0)
        placeView(0, 0);
}
