// Making a control's window and reading and writing its text, for the controls.
#pragma once

#include "FormLayout.h"
#include "String.h"

#include <windows.h>

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16 units");

// The program's text as the platform's wide string.
inline const wchar_t *wideText(const String &text) { return reinterpret_cast<const wchar_t *>(text.c_str()); }

// The whole text of a window.
String windowTextOf(HWND window);

// A visible child window of `form` of the platform's class `windowClass`, at
// (left, top) in the form's client area with the layout's size and caption.
HWND createControlWindow(HWND form, const wchar_t *windowClass, DWORD style, DWORD exStyle,
                         const TControlLayout &layout, int left, int top, int id);
