// The program's icon in every size: the scalable picture is the 32 x 32 icon's
// design, each size is sharp in the icon's own colours, and the windows carry
// the sizes made at build time.
#include "IconSizes.h"
#include "ProgramSession.h"

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

QImage themeIcon(int size)
{
    return QImage(QStringLiteral(ICON_DIR "/%1x%1/apps/" APPLICATION_ID ".png").arg(size))
        .convertToFormat(QImage::Format_ARGB32);
}

// The scalable icon as a desktop draws it, by librsvg.
QImage rendered(int size)
{
    QTemporaryDir scratch;
    const QString picture = scratch.filePath(QStringLiteral("icon.png"));
    QProcess renderer;
    renderer.start(QStringLiteral("rsvg-convert"), {QStringLiteral("--width=%1").arg(size),
                                                    QStringLiteral("--height=%1").arg(size),
                                                    QStringLiteral("--output=") + picture,
                                                    QStringLiteral(SCALABLE_ICON)});
    if (!renderer.waitForFinished(30000) || renderer.exitCode() != 0)
        qWarning() << renderer.readAllStandardError();
    return QImage(picture).convertToFormat(QImage::Format_ARGB32);
}

QSet<QRgb> colours(const QImage &image)
{
    QSet<QRgb> found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            found.insert(image.pixel(x, y));
    return found;
}

} // namespace

class TestIcons : public QObject
{
    Q_OBJECT

private slots:
    void scalableIconIsTheDesign_data();
    void scalableIconIsTheDesign();
    void everySizeIsSharp_data();
    void everySizeIsSharp();
    void windowsCarryTheBuiltSizes();
};

void TestIcons::scalableIconIsTheDesign_data()
{
    QTest::addColumn<int>("size");
    for (const int size : {32, 64, 128, 256})
        QTest::addRow("%d px", size) << size;
}

void TestIcons::scalableIconIsTheDesign()
{
    QFETCH(int, size);
    const QImage drawn = rendered(size);
    QVERIFY(!drawn.isNull());
    QCOMPARE(drawn, themeIcon(size));
}

void TestIcons::everySizeIsSharp_data()
{
    QTest::addColumn<int>("size");
    for (const int size : iconSizes)
        QTest::addRow("%d px", size) << size;
}

// No size is blended from another: each has only the icon's colours, and a
// picture of its own or a whole multiple of one.
void TestIcons::everySizeIsSharp()
{
    QFETCH(int, size);
    const QImage icon = themeIcon(size);
    QCOMPARE(icon.size(), QSize(size, size));
    const QSet<QRgb> palette = colours(QImage(QStringLiteral(DESIGN_ICON)).convertToFormat(QImage::Format_ARGB32));
    const QSet<QRgb> used = colours(icon);
    QVERIFY2(palette.contains(used), qPrintable(QStringLiteral("%1 colours").arg(used.size())));
    // The text's blue and the field's white are both there: the letters show.
    QVERIFY(used.contains(qRgb(0, 0, 255)));
    QVERIFY(used.contains(qRgb(255, 255, 255)));
}

void TestIcons::windowsCarryTheBuiltSizes()
{
    ProgramSession session;
    const QIcon icon = QApplication::windowIcon();
    QList<int> sizes;
    for (const QSize &size : icon.availableSizes())
        sizes << size.width();
    QCOMPARE(sizes, windowIconSizes);
    // Sizes not offered to the window system are still served as built.
    for (const int size : iconSizes)
        QCOMPARE(icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32), themeIcon(size));
}

QTEST_MAIN(TestIcons)
#include "tst_icons.moc"
