// Handing the thread's messages to the program's windows.
#include "MessageLoop.h"

#include "FormWindow.h"

void dispatchMessage(MSG &message)
{
    // Input usually arrives for a control, so the form is found as its root window; a thread
    // message has no window.
    HWND form = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    // IsDialogMessageW has already dispatched any message it accepts, so going on would deliver it
    // twice.
    if (form && isFormWindow(form) && IsDialogMessageW(form, &message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

bool dispatchNextMessage(int &exitStatus)
{
    MSG message{};
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    // GetMessageW gives -1 on failure, which a plain truth test would take for a message.
    if (got == 0 || got == -1) {
        exitStatus = got == 0 ? static_cast<int>(message.wParam) : 1;
        return false;
    }
    dispatchMessage(message);
    return true;
}

void dispatchPendingMessages()
{
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam)); // left for the loop that ends on it
            return;
        }
        dispatchMessage(message);
    }
}
