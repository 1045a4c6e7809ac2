#include "IconSizes.h"

QImage iconAtSize(const QImage &icon, int size)
{
    const QImage source = icon.convertToFormat(QImage::Format_ARGB32);
    // Whole-number steps keep every pixel square; other sizes are blended, then
    // brought back to the picture's colours.
    const bool wholeSteps = size % icon.width() == 0;
    const QImage scaled = source.scaled(size, size, Qt::IgnoreAspectRatio,
                                        wholeSteps ? Qt::FastTransformation : Qt::SmoothTransformation);
    return scaled.convertToFormat(QImage::Format_Indexed8, icon.convertToFormat(QImage::Format_Indexed8).colorTable(),
                                  Qt::ThresholdDither | Qt::ThresholdAlphaDither);
}
