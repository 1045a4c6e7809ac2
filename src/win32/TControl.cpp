// What every control shares: its window and its text.
#include "StdCtrls.h"

#include "ControlWindow.h"
#include "WindowHandles.h"

TControl::~TControl() = default; // the form's window takes its children with it

String TControl::windowText() const { return windowTextOf(window_); }

void TControl::setWindowText(const String &text) { SetWindowTextW(window_, wideText(text)); }

HWND windowHandle(const TControl &control) { return control.window_; }
