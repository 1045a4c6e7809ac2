#pragma once

#include "TColor.h"

#include <QColor>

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
