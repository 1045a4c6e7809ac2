// The program's icon in each size a desktop may ask for, made from the 32 x 32 picture.
#include "IconSizes.h"

QImage iconAtSize(const QImage &icon, int size)
{
    const QImage picture = icon.convertToFormat(QImage::Format_Indexed8);
    // Whole-number steps make each pixel a square of pixels in its own colour:
    // the picture's colours stay as they are, with no search for them.
    if (size % icon.width() == 0)
        return picture.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // Other sizes are blended, then brought back to the picture's colours.
    const QImage blended = icon.convertToFormat(QImage::Format_ARGB32)
                               .scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return blended.convertToFormat(QImage::Format_Indexed8, picture.colorTable(),
                                   Qt::ThresholdDither | Qt::ThresholdAlphaDither);
}
