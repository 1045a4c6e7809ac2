// Text dragged over and dropped into the field.
#include "TEdit.h"

#include <QDropEvent>
#include <QMimeData>

void TEdit::dragEnterEvent(QDragEnterEvent *event)
{
    dragMoveEvent(event);
}

void TEdit::dragMoveEvent(QDragMoveEvent *event)
{
    if (!event->mimeData()->hasText())
        return;
    event->acceptProposedAction();
    setCursorPosition(textPositionAt(event->position().toPoint().x()));
    dropCursor_ = true;
    update();
}

void TEdit::dragLeaveEvent(QDragLeaveEvent *)
{
    dropCursor_ = false;
    update();
}

void TEdit::dropEvent(QDropEvent *event)
{
    dropCursor_ = false;
    const QString dropped = event->mimeData()->text();
    if (dropped.isNull()) {
        event->ignore();
        update();
        return;
    }
    // It goes in at the drop point; the selection's text stays.
    event->acceptProposedAction();
    const int at = textPositionAt(event->position().toPoint().x());
    edit([&](FieldEditing &editing) {
        editing.moveCursor(at);
        editing.paste(dropped);
    });
}
