// Handing the thread's messages to the program's windows.
#pragma once

#include <windows.h>

// Hands one message on; keys for moving between controls (Tab, arrows) and
// Enter and Escape go through the dialog navigation of the window they are in.
void dispatchMessage(MSG &message);

// Waits for the next message and hands it on; false once the program is to
// end (WM_QUIT), with the exit status in `exitStatus`.
bool dispatchNextMessage(int &exitStatus);

// Hands on every message already waiting, then returns.
void dispatchPendingMessages();
