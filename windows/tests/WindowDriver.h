// Driving the program's windows with window messages, as the tests under Wine do, and reading them back.
#pragma once

#include "String.h"

#include <windows.h>

#include <functional>

// Hands on the messages that come within `milliseconds`, through the
// program's own dispatch (dialog navigation included).
void settle(DWORD milliseconds = 60);

// A key pressed and released on the window that has the focus.
void pressKey(UINT virtualKey);

// The text typed character by character (WM_CHAR, one UTF-16 unit each) into
// the window that has the focus.
void typeText(const String &text);

// The window's rectangle in its parent's client area (or on the screen for a
// top-level window).
RECT placeOf(HWND window);

// What `form` answers for `control` to WM_CTLCOLORSTATIC or WM_CTLCOLORBTN:
// the brush's colour, and the text background it sets.
struct ColorAnswer {
    COLORREF brush;
    COLORREF background;
};
ColorAnswer colorAnswer(HWND form, HWND control, UINT message);

// Runs `action` from the event loop that is running `milliseconds` from now
// (such as a modal window's own loop).
void later(std::function<void()> action, UINT milliseconds = 30);
