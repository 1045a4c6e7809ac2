// A group box: a frame with a caption around the radio buttons it groups.
#include "StdCtrls.h"

#include "ControlWindow.h"

String TGroupBox::Caption() const { return windowText(); }

void TGroupBox::createWindow(HWND form, const TControlLayout &layout, int left, int top, int id)
{
    window_ = createControlWindow(form, L"BUTTON", BS_GROUPBOX, 0, layout, left, top, id);
}
