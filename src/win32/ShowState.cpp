// How the main window first opens.
#include "ShowState.h"

int mainWindowShowCommand(const STARTUPINFOW &startup)
{
    // Without this flag wShowWindow carries no meaning and must not be read.
    if (!(startup.dwFlags & STARTF_USESHOWWINDOW))
        return SW_SHOWNORMAL;
    switch (startup.wShowWindow) {
    case SW_SHOWMAXIMIZED:
        return SW_SHOWMAXIMIZED;
    case SW_SHOWMINNOACTIVE:
        return SW_SHOWMINNOACTIVE;
    // Other requests, SW_HIDE among them, also open normally, so the main window still appears.
    default:
        return SW_SHOWNORMAL;
    }
}

int mainWindowShowCommand()
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    return mainWindowShowCommand(startup);
}
