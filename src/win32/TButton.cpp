// A push button: never a default button, so Enter presses only the focused one.
#include "StdCtrls.h"

#include "ControlWindow.h"

String TButton::Caption() const { return windowText(); }

void TButton::SetCaption(const String &caption) { setWindowText(caption); }

void TButton::createWindow(HWND form, const TControlLayout &layout, int left, int top, int id)
{
    window_ = createControlWindow(form, L"BUTTON", BS_PUSHBUTTON, 0, layout, left, top, id);
}

void TButton::notify(unsigned code)
{
    if (code == BN_CLICKED && OnClick)
        OnClick(this);
}
