// A window's frame and its place on the screen.
#include "WindowFrame.h"

// bsSizeable shares the final return with values no case names, so the fallback is a resizable
// window.
FrameStyle frameStyleOf(TBorderStyle borderStyle)
{
    switch (borderStyle) {
    case TBorderStyle::bsSingle:
        return {WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0};
    case TBorderStyle::bsToolWindow:
        return {WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW};
    case TBorderStyle::bsSizeable:
        break;
    }
    return {WS_OVERLAPPEDWINDOW, 0};
}

RECT frameRectOf(const TFormLayout &layout, FrameStyle frame)
{
    RECT rect{0, 0, layout.outerWidth, layout.outerHeight};
    // One missing outer dimension is enough to ignore both.
    if (layout.outerWidth <= 0 || layout.outerHeight <= 0) {
        rect = RECT{0, 0, layout.clientWidth, layout.clientHeight};
        AdjustWindowRectEx(&rect, frame.style, FALSE, frame.exStyle);
    }
    // AdjustWindowRectEx grows the rectangle outwards from 0,0, so left may be -8: with
    // layout.left 100 the shift is 108, putting the outer corner at 100.
    OffsetRect(&rect, layout.left - rect.left, layout.top - rect.top);
    return rect;
}
