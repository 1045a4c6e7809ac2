// Driving the program's windows with window messages, and reading them back.
#include "WindowDriver.h"

#include "MessageLoop.h"

#include <utility>

void settle(DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    do {
        dispatchPendingMessages();
        // Wakes early when a message arrives, else after 5 ms; the dispatch after the loop takes
        // what came during the last wait.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    } while (GetTickCount() - start < milliseconds);
    dispatchPendingMessages();
}

void pressKey(UINT virtualKey)
{
    HWND target = GetFocus();
    const UINT scan = MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC);
    PostMessageW(target, WM_KEYDOWN, virtualKey, 1 | (scan << 16));
    // Bits 16 to 23 hold the scan code, and bits 30 and 31 mark a release: Enter, scan code 0x1C,
    // gives 0x001C0001 and then 0xC01C0001.
    PostMessageW(target, WM_KEYUP, virtualKey, 1 | (scan << 16) | (3u << 30));
    settle();
}

void typeText(const String &text)
{
    HWND target = GetFocus();
    for (char16_t unit : text)
        PostMessageW(target, WM_CHAR, unit, 1);
    settle();
}

RECT placeOf(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    if (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD)
        MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT *>(&rect), 2);
    return rect;
}

ColorAnswer colorAnswer(HWND form, HWND control, UINT message)
{
    HDC dc = GetDC(control);
    // If the form leaves the background alone, this marker colour comes back in the answer.
    SetBkColor(dc, RGB(1, 2, 3));
    auto brush = reinterpret_cast<HBRUSH>(SendMessageW(form, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
    LOGBRUSH description{};
    GetObjectW(brush, sizeof description, &description);
    const ColorAnswer answer{description.lbColor, GetBkColor(dc)};
    ReleaseDC(control, dc);
    return answer;
}

namespace {
std::function<void()> &pendingAction()
{
    static std::function<void()> action;
    return action;
}

void CALLBACK runPendingAction(HWND, UINT, UINT_PTR timer, DWORD)
{
    // A timer repeats until it is killed, and the action may run a modal loop in which it would
    // fire again.
    KillTimer(nullptr, timer);
    std::function<void()> action = std::move(pendingAction());
    // The slot is emptied before the call, so the action may itself call later().
    pendingAction() = nullptr;
    if (action)
        action();
}
} // namespace

void later(std::function<void()> action, UINT milliseconds)
{
    // There is one slot: a second call made before the first action has run replaces that action.
    pendingAction() = std::move(action);
    SetTimer(nullptr, 0, milliseconds, runPendingAction);
}
