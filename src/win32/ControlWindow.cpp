// Making a control's window and reading and writing its text.
#include "ControlWindow.h"

#include <stdexcept>
#include <string>

String windowTextOf(HWND window)
{
    String text(static_cast<size_t>(GetWindowTextLengthW(window)), u'\0');
    if (!text.empty()) {
        // The count includes the terminating null, which lands on the string's own terminator:
        // five units of text pass 6.
        const int copied = GetWindowTextW(window, reinterpret_cast<wchar_t *>(text.data()), static_cast<int>(text.size() + 1));
        // The length asked for beforehand may exceed what is copied, so the surplus nulls are cut
        // off; a failed copy returns 0 and leaves the text empty.
        text.resize(static_cast<size_t>(copied));
    }
    return text;
}

HWND createControlWindow(HWND form, const wchar_t *windowClass, DWORD style, DWORD exStyle,
                         const TControlLayout &layout, int left, int top, int id)
{
    const String caption = layout.caption ? String(layout.caption) : String();
    // For a child window the menu argument carries its id, which WM_COMMAND hands back to the form
    // to find the control.
    HWND window = CreateWindowExW(exStyle, windowClass, wideText(caption), WS_CHILD | WS_VISIBLE | style,
                                  left, top, layout.width, layout.height, form,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (!window)
        throw std::runtime_error(std::string("cannot create the window of ") + layout.name);
    return window;
}
