// The platform's window class of the program's forms.
#pragma once

#include <windows.h>

class TForm;

// Creates the hidden top-level window of `form`, of the forms' window class,
// owned by `owner` (none for the main window).
HWND createFormWindow(TForm &form, DWORD style, DWORD exStyle, const RECT &frame, HWND owner);

// True for a window of the forms' window class.
bool isFormWindow(HWND window);
