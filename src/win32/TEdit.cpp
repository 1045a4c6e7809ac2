// The single-line field: the platform's EDIT, stepping and limited by whole characters.
#include "StdCtrls.h"

#include "ControlWindow.h"
#include "EditControl.h"

String TEdit::Text() const { return windowText(); }

void TEdit::SetText(const String &text) { setWindowText(text); }

void TEdit::createWindow(HWND form, const TControlLayout &layout, int left, int top, int id)
{
    window_ = createControlWindow(form, L"EDIT", ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, layout, left, top, id);
    makeWholeCharacterEdit(window_);
}

void TEdit::notify(unsigned code)
{
    if (code == EN_CHANGE && OnChange)
        OnChange(this);
}
