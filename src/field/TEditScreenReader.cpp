// What the field tells screen readers of its edits and its selection.
#include "TEdit.h"

#include <QAccessible>

// Screen readers told what text went and came, and where the cursor went.
void TEdit::announceEdits(const FieldChange &change)
{
    // Without a screen reader no one is told: the toolkit would still look
    // up the field's interface for each event.
    if (!QAccessible::isActive())
        return;
    for (const FieldChange::Replacement &replacement : change.replacements) {
        if (!replacement.removed.isEmpty()) {
            QAccessibleTextRemoveEvent removed(this, replacement.position, replacement.removed);
            QAccessible::updateAccessibility(&removed);
        }
        if (!replacement.inserted.isEmpty()) {
            QAccessibleTextInsertEvent inserted(this, replacement.position, replacement.inserted);
            QAccessible::updateAccessibility(&inserted);
        }
    }
    if (change.cursorMoved(editing_.cursor()) && !editing_.hasSelection()) {
        QAccessibleTextCursorEvent moved(this, editing_.cursor());
        QAccessible::updateAccessibility(&moved);
    }
}

// Screen readers told where the selection and the cursor now stand.
void TEdit::announceSelection()
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTextSelectionEvent selected(this, editing_.selectionStart(), editing_.selectionEnd());
    selected.setCursorPosition(editing_.cursor());
    QAccessible::updateAccessibility(&selected);
}
