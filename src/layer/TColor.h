// A colour as the program stores it, and the colours it names.
#pragma once

#include <cstdint>

// 0x00BBGGRR for a plain colour, or 0xFF0000nn for the platform's system
// colour number nn.
enum class TColor : std::uint32_t {};

constexpr TColor clBtnFace{0xFF00000F};
constexpr TColor clWindowText{0xFF000008};
constexpr TColor clWhite{0x00FFFFFF};
constexpr TColor clRed{0x000000FF};
constexpr TColor clAqua{0x00FFFF00};
constexpr TColor clYellow{0x0000FFFF};

// True for one of the platform's system colours, false for a plain colour.
constexpr bool isSystemColor(TColor color) { return (static_cast<std::uint32_t>(color) >> 24) == 0xFF; }
