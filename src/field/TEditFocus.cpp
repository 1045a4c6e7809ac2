// The field's focus, and the blinking cursor that shows it.
#include "TEdit.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>

// The cursor shows in a focused field; over a selection only where the style says so.
bool TEdit::cursorBlinks() const
{
    if (!focused_)
        return false;
    if (!editing_.hasSelection())
        return true;
    QStyleOptionFrame option;
    styleOption(&option);
    return style()->styleHint(QStyle::SH_BlinkCursorWhenTextSelected, &option, this);
}

void TEdit::setCursorShown(bool shown)
{
    if (cursorShown_ != shown) {
        cursorShown_ = shown;
        updateCursor();
    }
}

// The cursor comes back at once after a key and blinks on from there.
void TEdit::restartBlinking()
{
    blinkTimer_.stop();
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    if (focused_ && flashTime >= 2)
        blinkTimer_.start(flashTime / 2, this);
    blinkOn_ = true;
    updateCursor();
}

// A blink repaints the cursor's own few pixels, nothing else.
void TEdit::blink()
{
    blinkOn_ = !blinkOn_;
    updateCursor();
}

// The cursor is drawn only within the panel's contents: at the view's right
// edge its box reaches past them, where a repaint would draw the panel anew.
void TEdit::updateCursor()
{
    update(cursorRect().intersected(panelContents()));
}

void TEdit::focusInEvent(QFocusEvent *event)
{
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        if (!editing_.hasSelection())
            selectAll();
        break;
    case Qt::MouseFocusReason:
        focusedByClick_ = true;
        break;
    default:
        break;
    }
    focused_ = true;
    setCursorShown(cursorBlinks());
    restartBlinking();
    update();
}

void TEdit::focusOutEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        deselect();
    focused_ = false;
    setCursorShown(false);
    restartBlinking();
    QWidget::focusOutEvent(event);
}
