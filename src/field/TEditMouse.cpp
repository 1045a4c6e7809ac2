// The field's mouse: clicks, drags that select, and the middle click that pastes.
#include "TEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethod>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleHints>

void TEdit::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    pressedAt_ = at;
    if (event->button() == Qt::RightButton)
        return;
    if (onPreedit(at))
        return;
    const bool tripleClick = tripleClickTimer_.isActive()
                             && (at - doubleClickedAt_).manhattanLength() < QApplication::startDragDistance();
    finishComposing();
    edit([&](FieldEditing &editing) {
        if (tripleClick)
            editing.selectAll();
        else
            editing.moveCursor(clickedPosition(at.x()), event->modifiers() & Qt::ShiftModifier);
    });
}

void TEdit::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint at = event->position().toPoint();
    // Dragged well below the line selects to the text's end, well above to
    // its start, whichever way the text runs, as the desktop's fields do.
    const int threshold = QGuiApplication::styleHints()->mouseQuickSelectionThreshold();
    const bool towardsEnd = at.y() > pressedAt_.y() + threshold, towardsStart = at.y() + threshold < pressedAt_.y();
    edit([&](FieldEditing &editing) {
        if (threshold > 0 && (towardsEnd || towardsStart))
            editing.moveCursor(towardsEnd ? editing.text().size() : 0, true);
        else
            editing.moveCursor(clickedPosition(at.x()), true);
    });
}

void TEdit::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (onPreedit(at)) {
        const int onPreeditAt = layout_.xToCursor(at.x() - lineOrigin().x()) - editing_.cursor();
        QGuiApplication::inputMethod()->invokeAction(QInputMethod::Click, onPreeditAt);
        return;
    }
    if (QGuiApplication::clipboard()->supportsSelection()) {
        // Selecting with the mouse offers the X primary selection; a middle
        // click pastes it at the click, in place of the field's own selection.
        if (event->button() == Qt::LeftButton) {
            offerSelection();
        } else if (event->button() == Qt::MiddleButton) {
            deselect();
            pasteFrom(true);
        }
    }
    if (event->button() == Qt::LeftButton && rect().contains(at) && qApp->autoSipEnabled()) {
        const auto request = QStyle::RequestSoftwareInputPanel(style()->styleHint(QStyle::SH_RequestSoftwareInputPanel));
        if (!focusedByClick_ || request == QStyle::RSIP_OnMouseClick)
            QGuiApplication::inputMethod()->show();
    }
    focusedByClick_ = false;
}

void TEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    // A double click on the text being composed takes it as it stands first.
    finishComposing();
    edit([&](FieldEditing &editing) {
        editing.selectWordAt(textPositionAt(at.x()));
    });
    doubleClickedAt_ = at;
    tripleClickTimer_.start(QApplication::doubleClickInterval(), this);
}
