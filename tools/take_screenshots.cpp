// Takes the README's pictures of the three windows from the real program on a
// real X server with a window manager, so that they show the windows as they are.
// The controls are found by name in the program's own layouts, built here too.
// Usage: take_screenshots PROGRAM OUTPUT_DIR
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "XDisplay.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

// A window of the running program, found by the caption its layout gives it.
class ShownWindow
{
public:
    explicit ShownWindow(const QWidget &layout) : id_(XDisplay::findWindow(layout.windowTitle()))
    {
        if (id_.isEmpty() || !QTest::qWaitFor([&] { return XDisplay::frame(id_).isValid(); })) {
            std::fprintf(stderr, "no window %s\n", qPrintable(layout.windowTitle()));
            id_.clear();
        }
    }
    bool shown() const { return !id_.isEmpty(); }

    void click(const QWidget *control) const
    {
        XDisplay::click(XDisplay::clientOrigin(id_) + control->geometry().center());
    }

    // The window's whole frame as it is on the screen, saved as a PNG file.
    bool save(const QString &path) const
    {
        if (!shown())
            return false;
        QTest::qWait(400); // painted, and the title bar drawn active
        const QRect frame = XDisplay::frame(id_);
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, frame.x(), frame.y(), frame.width(),
                                                                          frame.height());
        return shot.save(path, "PNG");
    }

private:
    QString id_;
};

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
    if (!display.waitForWindowManager() || !XDisplay::setRussianKeyboard())
        return 1;
    const QString output = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(output);

    QProcess program;
    program.start(QString::fromLocal8Bit(argv[1]), {});
    if (!program.waitForStarted())
        return 1;
    const TFormGeneral general;
    const TFormOptions options;
    const TFormAbout about;

    // The main window with a line typed in.
    const ShownWindow main(general);
    if (!main.shown())
        return 1;
    main.click(general.EditIn);
    XDisplay::type(QStringLiteral("Привет, мир!"));
    bool saved = main.save(output + "/main.png");

    main.click(general.ButtonOptions);
    const ShownWindow shownOptions(options);
    saved &= shownOptions.save(output + "/options.png");
    shownOptions.click(options.ButtonClose); // Отмена

    main.click(general.ButtonAbout);
    const ShownWindow shownAbout(about);
    saved &= shownAbout.save(output + "/about.png");
    shownAbout.click(about.ButtonClose); // Закрыть

    main.click(general.ButtonExit);
    program.waitForFinished(5000);
    if (!saved)
        std::fprintf(stderr, "a window did not show\n");
    return saved ? 0 : 1;
}
