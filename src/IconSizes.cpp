// The program's icon in each size a desktop may ask for, from the pictures drawn for it.
#include "IconSizes.h"

QImage iconAtSize(const QList<QImage> &pictures, int size)
{
    const QImage *best = nullptr;
    for (const QImage &picture : pictures)
        if (picture.width() == picture.height() && size % picture.width() == 0
            && (!best || picture.width() > best->width()))
            best = &picture;
    if (!best)
        return {};
    // Whole steps keep every pixel sharp and in the picture's own colours.
    return best->convertToFormat(QImage::Format_Indexed8)
        .scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}
