#pragma once

#include <QImage>
#include <QList>

// The sizes desktops ask an application's icon in, from menus to launchers.
inline const QList<int> iconSizes = {16, 22, 24, 32, 48, 64, 128, 256};

// The program's one picture (32 x 32 pixels, 16 colours) at another size, in
// the picture's own colours.
QImage iconAtSize(const QImage &icon, int size);
