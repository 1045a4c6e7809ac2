#pragma once

#include <QImage>
#include <QList>

// The sizes desktops ask an application's icon in, from menus to launchers.
inline const QList<int> iconSizes = {16, 22, 24, 32, 48, 64, 128, 256};

// The sizes a window offers the window system: those that title bars, task
// bars and window switchers show. Every size offered is decoded and sent to
// the X server as the window maps; launchers take the larger ones from the
// icon theme.
inline const QList<int> windowIconSizes = {16, 22, 24, 32, 48, 64};

// The icon at a size, from the pictures drawn for it (16, 22, 24 and the
// 32 x 32 icon itself): the largest whose size the wanted one is a whole
// multiple of, each of its pixels made a square of pixels. Null where none fits.
QImage iconAtSize(const QList<QImage> &pictures, int size);
