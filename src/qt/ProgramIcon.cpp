// The program's window icon, read from the build's icon files on demand.
#include "ProgramIcon.h"

#include "IconSizes.h"

#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

#include <map>

namespace {

// Serves the file drawn or made for a size; other sizes are the nearest
// larger one scaled down by the toolkit. Reading and decoding all of them at
// start-up would cost more than drawing the window; it offers the window
// system the sizes it shows.
class BuiltSizesEngine : public QIconEngine
{
public:
    QIconEngine *clone() const override { return new BuiltSizesEngine(*this); }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const int size : windowIconSizes)
            sizes << QSize(size, size);
        return sizes;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        return QSize(std::min(side, iconSizes.last()), std::min(side, iconSizes.last()));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        if (side <= 0)
            return {};
        int chosen = iconSizes.last();
        for (const int built : iconSizes)
            if (built >= side) {
                chosen = built;
                break;
            }
        const QPixmap &picture = read(chosen);
        if (side >= chosen)
            return picture;
        return picture.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size() * painter->device()->devicePixelRatio(), mode, state));
    }

private:
    const QPixmap &read(int size)
    {
        QPixmap &picture = read_[size];
        if (picture.isNull()) {
            // Named, and only that: a reader left to guess the format opens
            // every image plugin installed to ask each whether it can.
            QImageReader reader(QStringLiteral(":/icons/%1x%1/apps/" APPLICATION_ID ".png").arg(size), "png");
            reader.setAutoDetectImageFormat(false);
            picture = QPixmap::fromImage(reader.read());
        }
        return picture;
    }

    std::map<int, QPixmap> read_;
};

} // namespace

QIcon programIcon()
{
    return QIcon(new BuiltSizesEngine);
}
