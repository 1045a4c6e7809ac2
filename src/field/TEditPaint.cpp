// The field drawn: its frame, its line, the selection and the cursor.
#include "TEdit.h"

#include "KeyboardWarmUp.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

void TEdit::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    QStyleOptionFrame panel;
    styleOption(&panel);
    const QRect contents = panelContents();
    // A change within the line (an edit, the cursor) takes what the panel
    // leaves there from the panel drawn before.
    if (!contents.contains(event->rect()) || !panel_.drawWithin(this, panel, contents, &painter, event->rect()))
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    painter.setClipRect(contents);
    scrollToCursor();

    const QPoint origin = lineOrigin();
    const QPalette palette = this->palette();
    painter.setPen(palette.text().color());
    const FieldEditing::Preedit &preedit = editing_.preedit();
    const auto onLine = [&](int position) {
        return position > editing_.cursor() ? position + int(preedit.text.size()) : position;
    };
    const int selectionStart = editing_.hasSelection() ? onLine(editing_.selectionStart()) : 0;
    const int selectionEnd = editing_.hasSelection() ? onLine(editing_.selectionEnd()) : 0;
    layout_.draw(&painter, origin, contents.intersected(event->rect()), selectionStart, selectionEnd, palette);
    cursorWidth_ = style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, this);
    if ((cursorShown_ || dropCursor_) && blinkOn_ && preedit.cursorShown)
        layout_.drawCursor(&painter, origin, editing_.cursor() + (editing_.composing() ? preedit.cursor : 0),
                           cursorWidth_);
    if (!warmedUp_) { // once the first frame is out, while the program is idle
        warmedUp_ = true;
        QTimer::singleShot(0, this, [this] {
            layout_.warmUp();
            warmUpKeyboard(window());
        });
    }
}
