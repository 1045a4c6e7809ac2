// The platform's single-line EDIT control made to edit whole characters, and focus kept per window.
#pragma once

#include <windows.h>

// The most UTF-16 units a field holds: the platform's maximum for a single-line EDIT.
constexpr int fieldMaximum = 32767;

// Subclasses a single-line EDIT control so that it edits whole characters, as
// ICU's character breaks find them, where the platform's control steps by
// UTF-16 units: Left and Right (and Up and Down), with Shift too, step over
// whole characters; Backspace and Delete remove whole characters; Ctrl+A
// selects all; typing, EM_REPLACESEL and pastes past the maximum are cut
// before the first character that does not fit (a paste is also cut at its
// first line break, as the platform's single-line control does); Enter and
// Escape do nothing in it, not even through IsDialogMessage. Ctrl with Left,
// Right, Backspace or Delete stays the platform's word step. Sets the maximum
// to fieldMaximum. The subclass goes with the control.
void makeWholeCharacterEdit(HWND edit);

// Subclasses a top-level window so that the control that had the keyboard
// focus when the window was deactivated has it again when the window becomes
// active again.
void keepFocusAcrossActivation(HWND window);
