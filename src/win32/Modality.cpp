// Keeping the program's other windows from input while a modal window is open.
#include "Modality.h"

namespace {

struct Disabling {
    HWND modal;
    std::vector<HWND> disabled;
};

BOOL CALLBACK disableUnlessModal(HWND window, LPARAM context)
{
    auto &disabling = *reinterpret_cast<Disabling *>(context);
    // A window that is already disabled is not recorded, so closing a nested modal window leaves
    // disabled what an outer one had disabled.
    if (window != disabling.modal && IsWindowVisible(window) && IsWindowEnabled(window)) {
        EnableWindow(window, FALSE);
        disabling.disabled.push_back(window);
    }
    return TRUE;
}

} // namespace

std::vector<HWND> disableOtherWindows(HWND modal)
{
    Disabling disabling{modal, {}};
    // The enumeration finishes before this call returns, so the callback can safely fill a local.
    EnumThreadWindows(GetCurrentThreadId(), disableUnlessModal, reinterpret_cast<LPARAM>(&disabling));
    return disabling.disabled;
}

void enableWindows(const std::vector<HWND> &windows)
{
    // A recorded window may have been destroyed in the meantime.
    for (HWND window : windows)
        if (IsWindow(window))
            EnableWindow(window, TRUE);
}
