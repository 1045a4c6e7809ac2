#include "TEdit.h"

#include "CharacterCount.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

TEdit::TEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

QString TEdit::fitting(const QString &text, qsizetype replaced) const
{
    const qsizetype room = maxLength() - (QLineEdit::text().size() - replaced);
    return text.left(wholeCharactersFitting(text, room));
}

template <class Edit>
void TEdit::undoneOnFailure(Edit edit)
{
    const QString before = text(); // shares the text's data: no copy
    const int cursor = cursorPosition();
    try {
        edit();
    } catch (...) {
        if (text() != before) {
            setText(before);
            setCursorPosition(cursor);
        }
        throw;
    }
}

bool TEdit::event(QEvent *event)
{
    bool handled = false;
    undoneOnFailure([&] { handled = QLineEdit::event(event); });
    return handled;
}

void TEdit::pasteWhole(QClipboard::Mode mode)
{
    if (isReadOnly())
        return;
    const QString pasted = QGuiApplication::clipboard()->text(mode);
    const QString whole = fitting(pasted, selectedLength());
    undoneOnFailure([&] {
        if (whole.size() == pasted.size() && mode == QClipboard::Clipboard)
            paste(); // the toolkit's own paste, one step of undo
        else
            insert(whole);
    });
}

void TEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste)) {
        pasteWhole();
        event->accept();
        return;
    }
    // Text that enters, not a control character that commands.
    const QString typed = event->text();
    const bool enters = !typed.isEmpty() && typed.front() >= u' ' && typed.front() != u'\x7f';
    const QString whole = enters ? fitting(typed, selectedLength()) : typed;
    if (whole.size() == typed.size()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent cut(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                  event->nativeVirtualKey(), event->nativeModifiers(), whole, event->isAutoRepeat(),
                  quint16(event->count()));
    QLineEdit::keyPressEvent(&cut);
    event->accept();
}

void TEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const QString committed = event->commitString();
    const QString whole = fitting(committed, selectedLength() + event->replacementLength());
    if (whole.size() == committed.size()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent cut(event->preeditString(), event->attributes());
    cut.setCommitString(whole, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&cut);
    event->setAccepted(cut.isAccepted());
}

void TEdit::dropEvent(QDropEvent *event)
{
    // A drop inserts at the drop point without replacing the selection.
    const QString dropped = event->mimeData()->text();
    const QString whole = isReadOnly() ? dropped : fitting(dropped, 0);
    if (whole.size() == dropped.size()) {
        QLineEdit::dropEvent(event);
        return;
    }
    QMimeData cutData;
    cutData.setText(whole);
    QDropEvent cut(event->position(), event->possibleActions(), &cutData, event->buttons(), event->modifiers(),
                   event->type());
    cut.setDropAction(event->dropAction());
    QLineEdit::dropEvent(&cut);
    event->setDropAction(cut.dropAction());
    event->setAccepted(cut.isAccepted());
}

void TEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // A middle click pastes the X primary selection at the click, in place of
    // the field's own selection.
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && !isReadOnly() && clipboard->supportsSelection()) {
        const QString selection = clipboard->text(QClipboard::Selection);
        const QString whole = fitting(selection, 0);
        if (whole.size() != selection.size()) {
            deselect();
            insert(whole);
            event->accept();
            return;
        }
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // The toolkit's menu, its Paste cutting as every other paste does.
    QMenu *menu = createStandardContextMenu();
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The toolkit connects its Paste by name, so that is how it is found.
    for (QAction *action : menu->actions())
        if (disconnect(action, SIGNAL(triggered()), this, SLOT(paste())))
            connect(action, &QAction::triggered, this, [this] { pasteWhole(); });
    menu->popup(event->globalPos());
}
