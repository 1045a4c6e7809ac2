#pragma once

#include <QColor>
#include <cstdint>

// A colour as the program stores it: 0x00BBGGRR for a plain colour, or
// 0xFF0000nn for the platform's system colour number nn.
enum class TColor : std::uint32_t {};

constexpr TColor clBtnFace{0xFF00000F};
constexpr TColor clWindowText{0xFF000008};
constexpr TColor clWhite{0x00FFFFFF};
constexpr TColor clRed{0x000000FF};
constexpr TColor clAqua{0x00FFFF00};
constexpr TColor clYellow{0x0000FFFF};

// The colour as it appears on screen: system colours come from the
// application's current palette.
QColor toQColor(TColor color);
