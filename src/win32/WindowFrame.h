// A window's frame and its place on the screen, as its layout gives them.
#pragma once

#include "FormLayout.h"

#include <windows.h>

struct FrameStyle {
    DWORD style;
    DWORD exStyle;
};

// bsSingle: a fixed frame with the system menu, minimise and maximise boxes;
// bsSizeable: a resizable one with the same boxes; bsToolWindow: a tool
// window's thin title bar with a close box only, fixed.
FrameStyle frameStyleOf(TBorderStyle borderStyle);

// The whole window's rectangle on the screen: at the layout's place, with the
// outer size it gives, or else the outer size that holds its client area.
RECT frameRectOf(const TFormLayout &layout, FrameStyle frame);
