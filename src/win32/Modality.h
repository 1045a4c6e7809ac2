// Keeping a modal window's program from input while the modal window is open.
#pragma once

#include <windows.h>

#include <vector>

// Disables every other visible and enabled top-level window of this thread
// and returns them, to be enabled again by enableWindows.
std::vector<HWND> disableOtherWindows(HWND modal);

void enableWindows(const std::vector<HWND> &windows);
