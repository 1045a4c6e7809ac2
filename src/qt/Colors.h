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

// True for one of the platform's system colours, false for a plain colour.
constexpr bool isSystemColor(TColor color) { return (static_cast<std::uint32_t>(color) >> 24) == 0xFF; }

// The colour as it appears on screen: system colours come from the
// application's current palette.
QColor toQColor(TColor color);

// How far apart two colours are for reading, as WCAG 2 measures it: from 1
// (the same) to 21 (black on white).
double contrastRatio(const QColor &one, const QColor &other);

// The colour for text on a background: the wanted one where it can be read
// there (a contrast of 4.5:1, WCAG's AA), otherwise black or white, whichever
// reads better.
QColor readableOn(const QColor &background, const QColor &wanted);
