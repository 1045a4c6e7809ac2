// A TColor on the screen.
#pragma once

#include "TColor.h"

#include <windows.h>

// The colour as the platform draws it: a system colour is looked up now.
COLORREF colorRefOf(TColor color);
