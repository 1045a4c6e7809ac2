// A label: STATIC text on the window's colour, sized to its text where it sizes itself.
#include "StdCtrls.h"

#include "ControlWindow.h"

String TLabel::Caption() const { return windowText(); }

void TLabel::SetCaption(const String &caption)
{
    setWindowText(caption);
    fitToText();
}

void TLabel::createWindow(HWND form, const TControlLayout &layout, int left, int top, int id)
{
    autoSize_ = layout.autoSize;
    // A label that sizes itself stays on one line; one of fixed size wraps at
    // spaces when its layout asks for it. Neither takes & for an accelerator.
    const DWORD lines = layout.autoSize || !layout.wordWrap ? SS_LEFTNOWORDWRAP : SS_LEFT;
    window_ = createControlWindow(form, L"STATIC", lines | SS_NOPREFIX, 0, layout, left, top, id);
}

// Grows or shrinks to the right to hold the whole text on one line in the
// label's font; the top left corner stays.
void TLabel::fitToText()
{
    if (!autoSize_)
        return;
    const String text = windowText();
    HDC dc = GetDC(window_);
    HGDIOBJ before = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window_, WM_GETFONT, 0, 0)));
    RECT extent{};
    DrawTextW(dc, wideText(text), static_cast<int>(text.size()), &extent, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, before);
    ReleaseDC(window_, dc);
    // Glyphs drawn with antialiasing can reach a few pixels past their advance
    // widths (Wine draws the last digit cut off otherwise): room for that.
    const int overhang = metrics.tmAveCharWidth;
    SetWindowPos(window_, nullptr, 0, 0, extent.right + overhang, metrics.tmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
