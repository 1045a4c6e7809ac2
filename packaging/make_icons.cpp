// Writes the program's icon as PNG files for the hicolor icon theme, in every
// size desktops ask for, from the pictures drawn for it.
// Usage: make_icons OUTPUT_DIR NAME PICTURE.xpm...
#include "IconSizes.h"

#include <QDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR NAME PICTURE.xpm...\n", argv[0]);
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    QList<QImage> pictures;
    for (int i = 3; i < argc; ++i) {
        const QImage picture(QString::fromLocal8Bit(argv[i]), "XPM");
        if (picture.isNull()) {
            std::fprintf(stderr, "%s is not an XPM picture\n", argv[i]);
            return 1;
        }
        pictures << picture;
    }
    for (const int size : iconSizes) {
        const QImage icon = iconAtSize(pictures, size);
        if (icon.isNull()) {
            std::fprintf(stderr, "no picture is drawn for %d px or a whole part of it\n", size);
            return 1;
        }
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(output).arg(size);
        QDir().mkpath(folder);
        if (!icon.save(QStringLiteral("%1/%2.png").arg(folder, name), "PNG")) {
            std::fprintf(stderr, "cannot write the %d px icon\n", size);
            return 1;
        }
    }
    return 0;
}
