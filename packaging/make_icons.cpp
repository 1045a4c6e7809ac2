// Writes the program's icon as PNG files for the hicolor icon theme: the
// 32 x 32, 16-colour icon itself and the other sizes desktops ask for.
// Usage: make_icons ICON.xpm OUTPUT_DIR NAME
#include "IconSizes.h"

#include <QDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s ICON.xpm OUTPUT_DIR NAME\n", argv[0]);
        return 2;
    }
    const QImage icon(QString::fromLocal8Bit(argv[1]), "XPM");
    if (icon.isNull() || icon.size() != QSize(32, 32)) {
        std::fprintf(stderr, "%s is not a 32 x 32 icon\n", argv[1]);
        return 1;
    }
    const QString output = QString::fromLocal8Bit(argv[2]);
    const QString name = QString::fromLocal8Bit(argv[3]);
    for (const int size : iconSizes) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(output).arg(size);
        QDir().mkpath(folder);
        if (!iconAtSize(icon, size).save(QStringLiteral("%1/%2.png").arg(folder, name), "PNG")) {
            std::fprintf(stderr, "cannot write the %d px icon\n", size);
            return 1;
        }
    }
    return 0;
}
