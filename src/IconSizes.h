#pragma once

#include <QImage>
#include <QList>

// The sizes desktops ask an application's icon in, from menus to launchers.
inline const QList<int> iconSizes = {16, 22, 24, 32, 48, 64, 128, 256};

// The icon at a size, from the pictures drawn for it (16, 22, 24 and the
// 32 x 32 icon itself): the largest whose size the wanted one is a whole
// multiple of, each of its pixels made a square of pixels. Null where none fits.
QImage iconAtSize(const QList<QImage> &pictures, int size);
