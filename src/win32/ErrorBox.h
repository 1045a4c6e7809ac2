// Showing an error that escaped the program's code, in the system's message box.
#pragma once

#include <exception>

// The error's message in a message box titled with the program's name, over
// the active window; returns when the user has closed it.
void showError(const std::exception &error);
