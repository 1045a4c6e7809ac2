// The field's keys: what each does to the text, the cursor and the selection.
#include "TEdit.h"

#include "FieldKeys.h"

#include <QKeyEvent>

namespace {

// A step of the cursor a character Left or Right, as seen: the other way
// in the text where it runs right to left.
void stepCharacter(FieldEditing &editing, bool right, bool mark, bool reversed)
{
    // A selection ends at its start for Left and at its end for Right,
    // whichever way the text runs, as the desktop's fields end it.
    if (!mark && editing.hasSelection() && arrowEndsSelection()) {
        editing.moveCursor(right ? editing.selectionEnd() : editing.selectionStart());
        return;
    }
    const int cursor = editing.cursor();
    editing.moveCursor(right != reversed ? editing.nextCharacter(cursor) : editing.previousCharacter(cursor), mark);
}

void stepWord(FieldEditing &editing, bool right, bool mark, bool reversed)
{
    const int cursor = editing.cursor();
    editing.moveCursor(right != reversed ? editing.nextWord(cursor) : editing.previousWord(cursor), mark);
}

// What a key does to the model; the clipboard's keys and Return do nothing to it.
void act(FieldEditing &editing, FieldAction action, bool reversed)
{
    switch (action) {
    case FieldAction::Left: stepCharacter(editing, false, false, reversed); break;
    case FieldAction::Right: stepCharacter(editing, true, false, reversed); break;
    case FieldAction::SelectLeft: stepCharacter(editing, false, true, reversed); break;
    case FieldAction::SelectRight: stepCharacter(editing, true, true, reversed); break;
    case FieldAction::WordLeft: stepWord(editing, false, false, reversed); break;
    case FieldAction::WordRight: stepWord(editing, true, false, reversed); break;
    case FieldAction::SelectWordLeft: stepWord(editing, false, true, reversed); break;
    case FieldAction::SelectWordRight: stepWord(editing, true, true, reversed); break;
    case FieldAction::Home: editing.moveCursor(0); break;
    case FieldAction::End: editing.moveCursor(editing.text().size()); break;
    case FieldAction::SelectHome: editing.moveCursor(0, true); break;
    case FieldAction::SelectEnd: editing.moveCursor(editing.text().size(), true); break;
    case FieldAction::Backspace: editing.backspace(); break;
    case FieldAction::Delete: editing.del(); break;
    case FieldAction::DeleteWordBackward: editing.deleteWordBackward(); break;
    case FieldAction::DeleteWordForward: editing.deleteWordForward(); break;
    case FieldAction::DeleteToEnd: editing.deleteToEnd(); break;
    case FieldAction::DeleteLine: editing.deleteLine(); break;
    case FieldAction::SelectAll: editing.selectAll(); break;
    case FieldAction::Undo: editing.undo(); break;
    case FieldAction::Redo: editing.redo(); break;
    case FieldAction::Cut:
    case FieldAction::Copy:
    case FieldAction::Paste:
    case FieldAction::Return:
    case FieldAction::None:
        break;
    }
}

} // namespace

void TEdit::perform(FieldAction action)
{
    // The arrows go the way the text runs; only they look for it, which in a
    // text of no direction (emoji alone) is a pass over all of it.
    const bool arrow = action >= FieldAction::Left && action <= FieldAction::SelectWordRight;
    const bool reversed = arrow && editing_.direction() == Qt::RightToLeft;
    edit([&](FieldEditing &editing) { act(editing, action, reversed); });
}

void TEdit::keyPressEvent(QKeyEvent *event)
{
    const FieldAction action = fieldActionFor(event);
    switch (action) {
    case FieldAction::Return:
        // Enter is the window's.
        event->ignore();
        return;
    case FieldAction::Cut: cut(); break;
    case FieldAction::Copy: copy(); break;
    case FieldAction::Paste: paste(); break;
    case FieldAction::None:
        if (!typesText(event)) {
            event->ignore();
            return;
        }
        insert(event->text());
        break;
    default:
        perform(action);
        break;
    }
    event->accept();
    offerSelection();
    restartBlinking();
}
