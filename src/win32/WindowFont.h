// The font every window and its controls start with.
#pragma once

#include <windows.h>

#include <string>

// The face the windows are drawn in: "MS Sans Serif" where the system has it
// with Cyrillic letters, else "Microsoft Sans Serif", else the face of the
// system's message boxes.
std::wstring windowFontFace();

// The windows' font: windowFontFace() at 8 points (11 pixels at 96 pixels per
// inch), neither bold, italic nor underlined. The caller deletes it.
HFONT createWindowFont();
