// A window of the program: caption, colour, showing, modality and closing.
#include "Forms.h"

#include "ControlWindow.h"
#include "MessageLoop.h"
#include "Modality.h"
#include "WindowColor.h"
#include "WindowHandles.h"

TForm::TForm(const TFormLayout &layout) : layout_(layout), color_(clBtnFace), binding_(layout) {}

TForm::~TForm()
{
    if (window_) { // the window's last messages find no form, whose handlers are gone
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    if (font_)
        DeleteObject(font_);
    if (brush_)
        DeleteObject(brush_);
}

String TForm::Caption() const { return windowTextOf(window_); }

void TForm::SetCaption(const String &caption) { SetWindowTextW(window_, wideText(caption)); }

// Repaints the window's background and every control that shows it.
void TForm::SetColor(TColor color)
{
    color_ = color;
    HBRUSH previous = brush_;
    brush_ = CreateSolidBrush(colorRefOf(color));
    if (window_)
        RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    if (previous)
        DeleteObject(previous);
}

void TForm::Show()
{
    ShowWindow(window_, IsIconic(window_) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(window_);
    BringWindowToTop(window_);
}

// Runs its own loop until the window is closed. The other windows are enabled
// again before this one hides, so that the one that was active before gets
// the activation back rather than another program.
int TForm::ShowModal()
{
    HWND previous = GetActiveWindow();
    const std::vector<HWND> disabled = disableOtherWindows(window_);
    modal_ = true;
    Show();
    int exitStatus = 0;
    bool quitting = false;
    while (modal_ && !quitting)
        quitting = !dispatchNextMessage(exitStatus);
    modal_ = false;
    enableWindows(disabled);
    hide();
    if (previous && previous != window_ && IsWindow(previous))
        SetActiveWindow(previous);
    if (quitting)
        PostQuitMessage(exitStatus); // for the loop outside this one
    return mrCancel;
}

void TForm::Close()
{
    if (modal_) {
        modal_ = false; // ShowModal hides the window once its loop has ended
        return;
    }
    hide();
    if (isMainForm())
        PostQuitMessage(0);
}

void TForm::hide() { ShowWindow(window_, SW_HIDE); }

bool TForm::isMainForm() const { return Application && Application->mainForm_ == this; }

HWND windowHandle(const TForm &form) { return form.window_; }
