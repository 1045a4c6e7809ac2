// The forms' window class: one small function per message it answers.
#include "FormWindow.h"

#include "ErrorBox.h"
#include "Forms.h"
#include "ProgramIcon.h"
#include "WindowColor.h"

#include <stdexcept>

namespace {

constexpr const wchar_t *formClassName = L"DlinaStrokiForm";

// The program's icon at the system's size for it; none in a program built
// without the icon resource.
HICON programIcon(int widthMetric, int heightMetric)
{
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(PROGRAM_ICON), IMAGE_ICON,
                                         GetSystemMetrics(widthMetric), GetSystemMetrics(heightMetric), LR_SHARED));
}

} // namespace

// What the forms' window procedure does with each message, with the form's
// private parts at hand.
class TFormWindow
{
public:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT answer(TForm &form, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT eraseBackground(TForm &form, HDC dc);
    static LRESULT controlColor(TForm &form, UINT message, HDC dc, HWND control);
    static void command(TForm &form, int id, unsigned code);
    static void pressFocusedButton(TForm &form);
    static void activate(TForm &form, bool active);
    static void systemColorsChanged(TForm &form);
};

LRESULT CALLBACK TFormWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto *form = static_cast<TForm *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
        form->window_ = window;
    }
    auto *form = reinterpret_cast<TForm *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!form)
        return DefWindowProcW(window, message, wParam, lParam);
    return answer(*form, message, wParam, lParam);
}

LRESULT TFormWindow::answer(TForm &form, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return eraseBackground(form, reinterpret_cast<HDC>(wParam));
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        return controlColor(form, message, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_COMMAND:
        command(form, LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_CLOSE:
        form.Close();
        return 0;
    case WM_ACTIVATE:
        activate(form, LOWORD(wParam) != WA_INACTIVE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(form.font_);
    case WM_SYSCOLORCHANGE:
        systemColorsChanged(form);
        return 0;
    default:
        return DefWindowProcW(form.window_, message, wParam, lParam);
    }
}

LRESULT TFormWindow::eraseBackground(TForm &form, HDC dc)
{
    RECT client{};
    GetClientRect(form.window_, &client);
    FillRect(dc, &client, form.brush_);
    return 1;
}

// Labels, the group box and the radio buttons show the window's colour; the
// buttons keep the system's button face.
LRESULT TFormWindow::controlColor(TForm &form, UINT message, HDC dc, HWND control)
{
    TControl *shown = form.controlOf(control);
    if (!shown || !shown->showsWindowColor())
        return DefWindowProcW(form.window_, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
    SetTextColor(dc, colorRefOf(clWindowText));
    SetBkColor(dc, colorRefOf(form.color_));
    return reinterpret_cast<LRESULT>(form.brush_);
}

void TFormWindow::command(TForm &form, int id, unsigned code)
{
    if (id == IDOK) { // Enter, from the dialog navigation: no button is a default one
        pressFocusedButton(form);
        return;
    }
    if (id == IDCANCEL) // Escape presses nothing
        return;
    TControl *control = form.controlWithId(id);
    if (!control)
        return;
    // An error that escapes a handler is shown, and the program goes on; it
    // never unwinds through the system's frames of this window procedure.
    try {
        control->notify(code);
    } catch (const std::exception &error) {
        showError(error);
    }
}

void TFormWindow::pressFocusedButton(TForm &form)
{
    HWND focus = GetFocus();
    if (dynamic_cast<TButton *>(form.controlOf(focus)))
        SendMessageW(focus, BM_CLICK, 0, 0);
}

// The first time the window is active, the first control in tab order takes
// the focus; later, the one that had it last (keepFocusAcrossActivation).
void TFormWindow::activate(TForm &form, bool active)
{
    HWND focus = GetFocus();
    if (!active || IsIconic(form.window_) || (focus && IsChild(form.window_, focus)))
        return;
    if (HWND first = GetNextDlgTabItem(form.window_, nullptr, FALSE))
        SetFocus(first);
}

void TFormWindow::systemColorsChanged(TForm &form)
{
    form.SetColor(form.color_); // a system colour is looked up again
}

HWND createFormWindow(TForm &form, DWORD style, DWORD exStyle, const RECT &frame, HWND owner)
{
    static const ATOM formClass = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = TFormWindow::procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hIcon = programIcon(SM_CXICON, SM_CYICON);
        windowClass.hIconSm = programIcon(SM_CXSMICON, SM_CYSMICON);
        windowClass.lpszClassName = formClassName;
        return RegisterClassExW(&windowClass);
    }();
    if (!formClass)
        throw std::runtime_error("cannot register the windows' class");
    HWND window = CreateWindowExW(exStyle, formClassName, L"", style, frame.left, frame.top,
                                  frame.right - frame.left, frame.bottom - frame.top, owner, nullptr,
                                  GetModuleHandleW(nullptr), &form);
    if (!window)
        throw std::runtime_error("cannot create a window");
    return window;
}

bool isFormWindow(HWND window)
{
    wchar_t name[64] = {};
    return GetClassNameW(window, name, 64) && lstrcmpW(name, formClassName) == 0;
}
