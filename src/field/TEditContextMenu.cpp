// The field's context menu.
#include "TEdit.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QStyleHints>

// Each request builds a new menu whose entries are enabled from the selection, undo history and
// clipboard as they stand at that moment. A chosen entry later runs against the field through its
// connected slot.
void TEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = contextMenu();
    // popup() returns at once, so the menu must outlive this call; without deletion on close, each
    // request would leave another child on the field.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// The desktop's menu of a field, in the toolkit's own translated words.
QMenu *TEdit::contextMenu()
{
    auto *menu = new QMenu(this);
    const bool shortcuts = QGuiApplication::styleHints()->showShortcutsInContextMenus();
    const auto entry = [&](const char *text, const char *icon, bool enabled, auto slot,
                           QKeySequence::StandardKey key = QKeySequence::UnknownKey) {
        // The lookup needs the toolkit's exact source string, ampersand included; otherwise the
        // English shows.
        QString label = QCoreApplication::translate("QLineEdit", text);
        // Text after the tab is only a label: the action gets no shortcut, and keyPressEvent()
        // handles the key.
        if (shortcuts && key != QKeySequence::UnknownKey)
            label += u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
        QAction *action = menu->addAction(QIcon::fromTheme(QLatin1StringView(icon)), label);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, slot);
    };
    const bool selected = editing_.hasSelection();
    entry("&Undo", "edit-undo", isUndoAvailable(), &TEdit::undo, QKeySequence::Undo);
    entry("&Redo", "edit-redo", isRedoAvailable(), &TEdit::redo, QKeySequence::Redo);
    menu->addSeparator();
    entry("Cu&t", "edit-cut", selected, &TEdit::cut, QKeySequence::Cut);
    entry("&Copy", "edit-copy", selected, &TEdit::copy, QKeySequence::Copy);
    // Matches pasteFrom(), which ignores empty text.
    entry("&Paste", "edit-paste", !QGuiApplication::clipboard()->text().isEmpty(), &TEdit::paste, QKeySequence::Paste);
    // Unlike Cut, this leaves the clipboard alone.
    entry("Delete", "edit-delete", selected, [this] {
        resetInputMethod();
        edit([](FieldEditing &editing) { editing.removeSelection(); });
    });
    menu->addSeparator();
    entry("Select All", "edit-select-all", !editing_.text().isEmpty() && !editing_.allSelected(), &TEdit::selectAll,
          QKeySequence::SelectAll);
    return menu;
}
