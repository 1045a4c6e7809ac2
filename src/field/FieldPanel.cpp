// A field's panel kept as drawn for its look, where it covers the field's contents.
#include "FieldPanel.h"

#include <QPainter>
#include <QStyleOptionFrame>
#include <QWidget>

#include <cmath>

bool FieldPanel::drawWithin(const QWidget *field, const QStyleOptionFrame &panel, const QRect &contents,
                            QPainter *painter, const QRect &area)
{
    const Look look{field->style(), panel.palette.cacheKey(), panel.rect, contents, panel.state, panel.lineWidth,
                    field->devicePixelRatioF()};
    if (look_ != look) {
        look_ = look;
        drawn_ = drawnCovering(field, panel, contents);
    }
    if (!drawn_)
        return false;
    const int scale = int(look.pixelRatio);
    const QRect pixels((area.topLeft() - contents.topLeft()) * scale, area.size() * scale);
    painter->drawImage(area.topLeft(), *drawn_, pixels);
    return true;
}

// The panel drawn over transparency: it covers the contents where every
// pixel there is opaque, and so the same whatever stands behind the field.
std::optional<QImage> FieldPanel::drawnCovering(const QWidget *field, const QStyleOptionFrame &panel,
                                                const QRect &contents)
{
    const qreal ratio = field->devicePixelRatioF();
    if (ratio != std::floor(ratio) || contents.isEmpty()) // a fractional ratio blends the contents' edges
        return std::nullopt;
    const int scale = int(ratio);
    QImage image(field->size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        field->style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, field);
    }
    const QRect pixels(contents.topLeft() * scale, contents.size() * scale);
    if (!image.rect().contains(pixels))
        return std::nullopt;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            if (qAlpha(line[x]) != 255)
                return std::nullopt;
    }
    // Only the contents, opaque: drawn as a copy of its pixels, not blended.
    QImage covering = image.copy(pixels).convertToFormat(QImage::Format_RGB32);
    covering.setDevicePixelRatio(ratio);
    return covering;
}
