// The platform's window of a form or control, for the layer's own parts and its tests.
#pragma once

#include <windows.h>

class TForm;
class TControl;

HWND windowHandle(const TForm &form);
HWND windowHandle(const TControl &control);
