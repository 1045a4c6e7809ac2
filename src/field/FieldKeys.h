#pragma once

class QKeyEvent;

// What a key does in the field. Left and Right are the arrows as seen: which
// way they go in the text depends on which way the text runs.
enum class FieldAction {
    None,
    Left, Right, SelectLeft, SelectRight,
    WordLeft, WordRight, SelectWordLeft, SelectWordRight,
    Home, End, SelectHome, SelectEnd,
    Backspace, Delete, DeleteWordBackward, DeleteWordForward, DeleteToEnd, DeleteLine,
    SelectAll, Undo, Redo, Cut, Copy, Paste,
    Return,
};

// The field's keys: the desktop's standard key sequences, then the keys
// that no standard sequence names.
FieldAction fieldActionFor(const QKeyEvent *event);

// Whether Left or Right with a selection only ends it at its start or end,
// as on every desktop but one whose keys are Windows's, where they step a
// character from the cursor.
bool arrowEndsSelection();

// Whether a key's text is typed into the field: not a control, an unpaired
// surrogate or a code point that is no character, nor a shortcut's text.
bool typesText(const QKeyEvent *event);
