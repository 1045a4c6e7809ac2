// How the main window first opens: the show state the process was started with.
#pragma once

#include <windows.h>

// SW_SHOWMAXIMIZED for a process started maximised, SW_SHOWMINNOACTIVE for
// one started minimised and inactive, SW_SHOWNORMAL for every other start.
int mainWindowShowCommand(const STARTUPINFOW &startup);

// The same for this process.
int mainWindowShowCommand();
