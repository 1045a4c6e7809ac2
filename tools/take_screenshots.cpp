// Takes the README's pictures of the three windows from the real program on a
// real X server with a window manager, so that they show the windows as they are.
// Usage: take_screenshots PROGRAM OUTPUT_DIR
#include "XDisplay.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTest>

namespace {

// The window's whole frame as it is on the screen, saved as a PNG file.
bool save(const QString &caption, QSize clientSize, const QString &path)
{
    const QString window = XDisplay::findWindow(caption);
    if (window.isEmpty()) {
        std::fprintf(stderr, "no window %s\n", qPrintable(caption));
        return false;
    }
    QRect frame;
    if (!QTest::qWaitFor([&] { return (frame = XDisplay::frame(window, clientSize)).isValid(); }))
        return false;
    QTest::qWait(400); // painted, and the title bar drawn active
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, frame.x(), frame.y(), frame.width(),
                                                                      frame.height());
    return shot.save(path, "PNG");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PROGRAM OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    XDisplay display;
    if (!display.start()) {
        std::fprintf(stderr, "cannot start Xvfb and openbox\n");
        return 1;
    }
    QApplication app(argc, argv);
    if (!display.waitForWindowManager())
        return 1;
    const QString output = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(output);

    QProcess program;
    program.start(QString::fromLocal8Bit(argv[1]), {});
    if (!program.waitForStarted())
        return 1;
    const QString main = XDisplay::findWindow(QStringLiteral("Форма 1"));
    if (!QTest::qWaitFor([&] { return XDisplay::frame(main, QSize(405, 148)).isValid(); }))
        return 1;
    const QPoint origin = XDisplay::clientOrigin(main);

    // The main window with a line typed in.
    XDisplay::click(origin + QPoint(200, 90));
    XDisplay::type(QStringLiteral("Привет, мир!"));
    bool saved = save(QStringLiteral("Форма 1"), QSize(405, 148), output + "/main.png");

    XDisplay::click(origin + QPoint(64, 28)); // Опции
    saved &= save(QStringLiteral("Опции"), QSize(336 - 2, 219 - 25), output + "/options.png");
    XDisplay::key(QStringLiteral("Tab Tab space")); // Отмена

    XDisplay::click(origin + QPoint(200, 28)); // О программе
    saved &= save(QStringLiteral("О программе"), QSize(253, 112), output + "/about.png");
    XDisplay::key(QStringLiteral("space")); // Закрыть

    XDisplay::click(origin + QPoint(336, 28)); // Закрыть
    program.waitForFinished(5000);
    if (!saved)
        std::fprintf(stderr, "a window did not show\n");
    return saved ? 0 : 1;
}
