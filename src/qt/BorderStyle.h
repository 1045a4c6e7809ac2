// A window's frame as its layout's border style gives it.
#pragma once

#include "FormLayout.h"

class QWidget;

// Fixed in size at its present size (bsSingle, bsToolWindow) or resizable
// (bsSizeable, the toolkit's default), with the title-bar boxes of each.
void applyBorderStyle(QWidget *window, TBorderStyle style);
