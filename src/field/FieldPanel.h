// The style's panel of a field, kept as drawn where it covers the field's contents.
#pragma once

#include <QImage>
#include <QRect>
#include <QStyle>

#include <optional>

class QPainter;
class QStyleOptionFrame;
class QWidget;

// Where the style's panel covers a field's contents wholly (nothing behind
// it shows through there), a change within the contents is drawn over the
// panel as it was drawn once, not over the panel drawn anew: its rounded
// outline takes the raster engine longer than the line. Drawn once for each
// look of the field: its style, palette, size, state and pixel ratio.
class FieldPanel
{
public:
    // Draws the panel's part within `area`, a part of `contents`, as drawn
    // before; false where the panel does not cover the contents wholly.
    bool drawWithin(const QWidget *field, const QStyleOptionFrame &panel, const QRect &contents, QPainter *painter,
                    const QRect &area);

private:
    struct Look {
        const QStyle *style = nullptr;
        qint64 palette = 0;
        QRect rect;
        QRect contents;
        QStyle::State state;
        int lineWidth = 0;
        qreal pixelRatio = 0;
        bool operator==(const Look &) const = default;
    };
    static std::optional<QImage> drawnCovering(const QWidget *field, const QStyleOptionFrame &panel,
                                               const QRect &contents);

    std::optional<Look> look_;
    std::optional<QImage> drawn_; // of the contents alone
};
