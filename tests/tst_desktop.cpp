// The program on a real X server with a real window manager, used with a
// mouse and a keyboard as a person would.
#include "ProgramSession.h"
#include "XDisplay.h"
#include "Unit2.h"
#include "Unit3.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QtMath>

#include <csignal>

namespace {

QImage screenArea(const QRect &area)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// How the main window's result label looks for a text, as this library draws it.
QImage labelFor(const QString &text, QRect *where)
{
    TFormGeneral reference;
    reference.EditIn->setText(text);
    *where = reference.LabelOut->geometry();
    return reference.grab(*where).toImage().convertToFormat(QImage::Format_RGB32);
}

QString windowId(QWidget *window) { return QString::number(window->winId()); }

// The window a window is transient for, as the window manager reads it.
QString transientFor(const QString &window)
{
    const QString hint = XDisplay::output({"xprop", "-id", window, "WM_TRANSIENT_FOR"});
    return QString::number(hint.section(u'#', 1).trimmed().toULong(nullptr, 16));
}

// The built program, started as a user starts it, with its main window framed.
class RunningProgram
{
public:
    explicit RunningProgram(const QStringList &arguments = {}, const QStringList &environment = {})
    {
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.setEnvironment(QProcess::systemEnvironment() + environment);
        process.start(QStringLiteral(PROGRAM_PATH), arguments);
        if (!process.waitForStarted())
            return;
        window = XDisplay::findWindow(QStringLiteral("Форма 1"));
        if (window.isEmpty())
            return;
        if (!QTest::qWaitFor([&] { return XDisplay::frame(window).isValid(); }))
            return;
        origin = XDisplay::clientOrigin(window);
        ready = true;
    }
    ~RunningProgram()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    // Where a control of the main window is on the screen.
    QPoint at(QWidget *control) const { return origin + control->geometry().center(); }
    bool endedWithStatusZero()
    {
        return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
               && process.exitCode() == 0;
    }

    QProcess process;
    TFormGeneral layout; // the same layout, to know where its controls are
    QString window;
    QPoint origin;
    bool ready = false;
};

} // namespace

class TestDesktop : public QObject
{
    Q_OBJECT

private slots:
    void mainWindowOnScreen();
    void opensNoImagePlugin();
    void userSession_data();
    void userSession();
    void aboutIsModalUnderRealClicks();
    void minimisedAboutComesBack();
    void windowsFitTheScreen();
    void optionsUnderRealKeyboard();
    void keyboardAlone();
    void composeFromTheFirstKeys();
    void closingTheMainWindowWithOptionsOpen();
    void pasteFromAnotherProgram_data();
    void pasteFromAnotherProgram();
    void failedEditIsShownAndUndone_data();
    void failedEditIsShownAndUndone();
    void captionAsTheWindowManagerReadsIt_data();
    void captionAsTheWindowManagerReadsIt();
};

void TestDesktop::mainWindowOnScreen()
{
    ProgramSession session;
    QVERIFY(session.exposed);
    const QString window = windowId(FormGeneral);
    QRect frame;
    QTRY_VERIFY((frame = XDisplay::frame(window)).isValid()
                && frame.topLeft() == QPoint(270, 137));
    QCOMPARE(FormGeneral->geometry().size(), QSize(405, 148));
    QVERIFY2(frame.size() != QSize(405, 148), "the window manager drew no frame");

    // The window manager is told the size is fixed.
    const QString hints = XDisplay::output({"xprop", "-id", window, "WM_NORMAL_HINTS"});
    QVERIFY2(hints.contains("minimum size: 405 by 148") && hints.contains("maximum size: 405 by 148"),
             qPrintable(hints));
    // Nor is it offered maximising: neither the hints nor the window manager's actions have it.
    const QStringList motif = XDisplay::output({"xprop", "-id", window, "_MOTIF_WM_HINTS"}).section(u'=', 1).split(u',');
    QCOMPARE(motif.size(), 5);
    QVERIFY2(!(motif[1].trimmed().toUInt(nullptr, 16) & 0x10) && !(motif[2].trimmed().toUInt(nullptr, 16) & 0x40),
             qPrintable(motif.join(u',')));
    QTRY_VERIFY(XDisplay::output({"xprop", "-id", window, "_NET_WM_ALLOWED_ACTIONS"}).contains("MINIMIZE"));
    QVERIFY(!XDisplay::output({"xprop", "-id", window, "_NET_WM_ALLOWED_ACTIONS"}).contains("MAXIMIZE"));

    // The window's icon comes in the sizes a title bar, task bar or switcher
    // picks from (read whole: xprop shows only the start of a long property by
    // default); launchers take the larger ones from the icon theme.
    const QString icons = XDisplay::output({"xprop", "-len", "1000000", "-id", window, "_NET_WM_ICON"});
    for (const int size : {16, 22, 24, 32, 48, 64})
        QVERIFY2(icons.contains(QStringLiteral("Icon (%1 x %1)").arg(size)), qPrintable(QString::number(size)));
    QCOMPARE(icons.count(QStringLiteral("Icon (")), 6);
}

// The program's pictures are its own PNG files: it needs no image plugin,
// and one installed on a desktop (the SVG one that theme tools bring) stays
// closed, however many there are.
void TestDesktop::opensNoImagePlugin()
{
    const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath);
    if (QDir(plugins + "/imageformats").entryList({"*.so"}).isEmpty())
        QSKIP("no image plugin is installed to stay closed");
    RunningProgram program;
    QVERIFY(program.ready);
    // Its windows are drawn, its icon sent to the window manager.
    QTRY_VERIFY(XDisplay::output({"xprop", "-id", program.window, "_NET_WM_ICON"}).contains("Icon ("));
    QFile maps(QStringLiteral("/proc/%1/maps").arg(program.process.processId()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QString mapped = QString::fromUtf8(maps.readAll());
    QVERIFY(mapped.contains(plugins + "/platforms/")); // the maps are the program's
    for (const QString &kind : {QStringLiteral("/imageformats/"), QStringLiteral("/iconengines/")})
        QVERIFY2(!mapped.contains(plugins + kind), qPrintable(kind));
}

void TestDesktop::userSession_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("closed by the close box") << "close box" << QStringList();
    QTest::newRow("closed by Закрыть") << "ButtonExit" << QStringList();
    QTest::newRow("unknown arguments change nothing")
        << "close box" << QStringList{"--frobnicate", "file.txt", "-x", "--", "ёж", ""};
    // Nor do the toolkit's own options: the program takes no command line.
    QTest::newRow("-qwindowtitle") << "close box" << QStringList{"-qwindowtitle", "XYZ"};
    QTest::newRow("-reverse") << "ButtonExit" << QStringList{"-reverse"};
    QTest::newRow("-stylesheet /dev/zero") << "close box" << QStringList{"-stylesheet", "/dev/zero"};
    QTest::newRow("-platform vnc") << "ButtonExit" << QStringList{"-platform", "vnc"};
}

void TestDesktop::userSession()
{
    QFETCH(QString, ending);
    QFETCH(QStringList, arguments);
    RunningProgram program(arguments);
    QVERIFY2(program.ready, "the program showed no framed main window");

    // It starts as always: the count of an empty line.
    QRect label;
    const QImage empty = labelFor(QString(), &label);
    QTRY_VERIFY(screenArea(label.translated(program.origin)) == empty);

    // Click into the field and type, as a user does.
    XDisplay::click(program.at(program.layout.EditIn));
    const QString typed = QStringLiteral("Привет, мир ёж");
    XDisplay::type(typed);

    const QImage expected = labelFor(typed, &label);
    QRect other;
    QVERIFY(labelFor(typed + "!", &other) != screenArea(other.translated(program.origin))); // pictures tell counts apart
    QTRY_VERIFY_WITH_TIMEOUT(screenArea(label.translated(program.origin)) == expected, 10000);
    // The Options window looks as designed too: its first colour, left to right.
    XDisplay::click(program.at(program.layout.ButtonOptions));
    const QString options = XDisplay::findWindow(QStringLiteral("Опции"));
    QVERIFY2(!options.isEmpty(), "Опции did not open");
    XDisplay::output({"xdotool", "mousemove", "--sync", "0", "0"}); // no control under the pointer
    TFormOptions optionsLayout;
    QWidget *white = optionsLayout.RadioButton1;
    const QRect whiteArea(white->mapTo(&optionsLayout, QPoint(0, 0)), white->size());
    const QImage designed = optionsLayout.grab(whiteArea).toImage().convertToFormat(QImage::Format_RGB32);
    QTRY_VERIFY(screenArea(whiteArea.translated(XDisplay::clientOrigin(options))) == designed);
    XDisplay::click(XDisplay::clientOrigin(options) + optionsLayout.ButtonClose->geometry().center());
    QTRY_VERIFY(XDisplay::visibleWindow(QStringLiteral("Опции")).isEmpty());

    if (ending == "close box")
        XDisplay::click(XDisplay::closeBox(XDisplay::frame(program.window)));
    else
        XDisplay::click(program.at(program.layout.ButtonExit));
    QVERIFY2(program.endedWithStatusZero(), "the program did not end with status 0");
}

void TestDesktop::aboutIsModalUnderRealClicks()
{
    RunningProgram program;
    QVERIFY2(program.ready, "the program showed no framed main window");
    XDisplay::click(program.at(program.layout.ButtonAbout));
    const QString about = XDisplay::findWindow(QStringLiteral("О программе"));
    QVERIFY2(!about.isEmpty(), "О программе did not open");
    QRect aboutFrame;
    QTRY_VERIFY((aboutFrame = XDisplay::frame(about)).isValid());
    QCOMPARE(aboutFrame.topLeft(), QPoint(335, 154));
    QCOMPARE(transientFor(about), program.window);

    // "Закрыть" of the main window, where the About window does not cover it.
    const QRect exitButton = program.layout.ButtonExit->geometry().translated(program.origin);
    const QPoint uncovered(qMax(exitButton.center().x(), aboutFrame.right() + 8), exitButton.center().y());
    QVERIFY(exitButton.contains(uncovered) && !aboutFrame.contains(uncovered));
    XDisplay::click(uncovered);
    XDisplay::click(XDisplay::closeBox(XDisplay::frame(program.window)));
    QTest::qWait(500);
    QCOMPARE(program.process.state(), QProcess::Running);
    QCOMPARE(XDisplay::findWindow(QStringLiteral("О программе")), about);

    // The About window's own close box hides it; the main window is active and usable again.
    XDisplay::click(XDisplay::closeBox(aboutFrame));
    QTRY_VERIFY(XDisplay::visibleWindow(QStringLiteral("О программе")).isEmpty());
    QTRY_COMPARE(XDisplay::output({"xdotool", "getactivewindow"}).trimmed(), program.window);
    QCOMPARE(program.process.state(), QProcess::Running);
    XDisplay::click(uncovered);
    QVERIFY2(program.endedWithStatusZero(), "the program did not end with status 0");
}

// The window manager may minimise the modal About though it offers no box for
// it; turning to the main window then brings About back.
void TestDesktop::minimisedAboutComesBack()
{
    RunningProgram program;
    QVERIFY2(program.ready, "the program showed no framed main window");
    XDisplay::click(program.at(program.layout.ButtonAbout));
    const QString about = XDisplay::findWindow(QStringLiteral("О программе"));
    QVERIFY2(!about.isEmpty(), "О программе did not open");
    XDisplay::output({"xdotool", "windowminimize", "--sync", about});
    QTRY_VERIFY(XDisplay::visibleWindow(QStringLiteral("О программе")).isEmpty());

    // A window manager that minimises the main window with it (openbox does)
    // leaves the task bar to bring it back; otherwise the user clicks it.
    if (XDisplay::visibleWindow(QStringLiteral("Форма 1")) == program.window)
        XDisplay::click(program.at(program.layout.LabelOut));
    else
        XDisplay::output({"xdotool", "windowactivate", program.window});
    QTRY_COMPARE(XDisplay::visibleWindow(QStringLiteral("О программе")), about);
    QVERIFY(XDisplay::output({"xprop", "-id", about, "WM_STATE"}).contains("Normal"));
    QTRY_COMPARE(XDisplay::output({"xdotool", "getactivewindow"}).trimmed(), about);
}

// Each window opens whole on the screen, moved there if its place would put
// it partly off, and never resized. Run on small and scaled screens too.
void TestDesktop::windowsFitTheScreen()
{
    const qreal scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                                                                      : 1.0;
    const QStringList screenSize = qEnvironmentVariable("XVFB_SCREEN", "1024x768x24").split(u'x');
    const QRect screen(0, 0, screenSize[0].toInt(), screenSize[1].toInt());
    RunningProgram program;
    QVERIFY2(program.ready, "the program showed no framed main window");
    TFormOptions optionsLayout;
    TFormAbout aboutLayout;
    // Where a control is on the screen, in a window whose client area begins at origin.
    auto at = [scale](QPoint origin, QWidget *control) { return origin + control->geometry().center() * scale; };
    auto checkWhole = [&](const QString &window, TForm *layout) {
        // Framed, and settled where the program puts it.
        auto where = [&] {
            const QRect frame = XDisplay::frame(window);
            return QStringLiteral("%1: frame %2,%3 %4x%5 on a %6x%7 screen").arg(layout->objectName())
                .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                .arg(screen.width()).arg(screen.height()).toUtf8();
        };
        QTRY_VERIFY2_WITH_TIMEOUT(XDisplay::frame(window).isValid() && screen.contains(XDisplay::frame(window)),
                                  where().constData(), 10000);
        QTest::qWait(300);
        const QRect client = XDisplay::clientArea(window);
        const QRect frame = XDisplay::frame(window);
        QVERIFY2(screen.contains(frame), where().constData());
        // Moved, not resized: the designed size is the frame's where the layout
        // gives the whole frame's size, the client area's otherwise.
        // (A frame's size in pixels, fitted in the window's own units, may be a
        // pixel short of the scaled design on each side.)
        const bool outer = layout->Layout().outerWidth > 0;
        const QSize designed = outer ? frame.size() : client.size();
        const QSize wanted = layout->size() * scale;
        const int slack = outer ? 2 * (qCeil(scale) - 1) : 0;
        QVERIFY2(qAbs(designed.width() - wanted.width()) <= slack && qAbs(designed.height() - wanted.height()) <= slack,
                 qPrintable(QStringLiteral("%1: %2x%3, designed %4x%5").arg(layout->objectName())
                                .arg(designed.width()).arg(designed.height()).arg(wanted.width()).arg(wanted.height())));
    };

    checkWhole(program.window, &program.layout);

    XDisplay::click(at(XDisplay::clientArea(program.window).topLeft(), program.layout.ButtonOptions));
    const QString options = XDisplay::findWindow(QStringLiteral("Опции"));
    QVERIFY2(!options.isEmpty(), "Опции did not open");
    checkWhole(options, &optionsLayout);
    XDisplay::click(at(XDisplay::clientArea(options).topLeft(), optionsLayout.ButtonClose));
    QTRY_VERIFY(XDisplay::visibleWindow(QStringLiteral("Опции")).isEmpty());

    XDisplay::click(at(XDisplay::clientArea(program.window).topLeft(), program.layout.ButtonAbout));
    const QString about = XDisplay::findWindow(QStringLiteral("О программе"));
    QVERIFY2(!about.isEmpty(), "О программе did not open");
    checkWhole(about, &aboutLayout);
}

void TestDesktop::optionsUnderRealKeyboard()
{
    ProgramSession session;
    QVERIFY(session.exposed);
    XDisplay::click(FormGeneral->ButtonOptions->mapToGlobal(FormGeneral->ButtonOptions->rect().center()));
    QTRY_VERIFY(FormOptions->isVisible() && FormOptions->isActiveWindow());

    // The whole frame, as the window manager drew it, has the designed size.
    QRect frame;
    QTRY_COMPARE((frame = XDisplay::frame(windowId(FormOptions))), QRect(312, 143, 336, 219));
    QVERIFY(FormOptions->size() != QSize(336, 219)); // the frame took its share

    QTRY_COMPARE(QApplication::focusWidget(), FormOptions->RadioButton4);
    const QList<QWidget *> tabs = {FormOptions->EditCaption, FormOptions->ButtonClose, FormOptions->ButtonIzmen,
                                   FormOptions->RadioButton4};
    for (QWidget *next : tabs) {
        XDisplay::key("Tab");
        QTRY_COMPARE(QApplication::focusWidget(), next);
    }
    // Selecting another radio button by a click makes it the group's one tab stop.
    XDisplay::click(FormOptions->RadioButton2->mapToGlobal(QPoint(FormOptions->RadioButton2->width() - 10, 12)));
    QTRY_VERIFY(FormOptions->RadioButton2->isChecked());
    for (QWidget *next : QList<QWidget *>{FormOptions->EditCaption, FormOptions->ButtonClose,
                                          FormOptions->ButtonIzmen, FormOptions->RadioButton2}) {
        XDisplay::key("Tab");
        QTRY_COMPARE(QApplication::focusWidget(), next);
    }
    XDisplay::key("Down");
    QTRY_VERIFY(FormOptions->RadioButton3->isChecked());
    QVERIFY(!FormOptions->RadioButton2->isChecked());
    XDisplay::key("Return Escape");
    QTest::qWait(200);
    QVERIFY(FormOptions->isVisible()); // no button took Enter or Escape
}

// The program used by its keyboard alone: Enter presses the focused button
// (О программе, then its Закрыть, which has the focus when it opens, then the
// main window's Закрыть), and presses nothing in the field.
void TestDesktop::keyboardAlone()
{
    RunningProgram program;
    QVERIFY2(program.ready, "the program showed no framed main window");
    auto active = [] { return XDisplay::output({"xdotool", "getactivewindow"}).trimmed(); };
    QTRY_COMPARE(active(), program.window);

    XDisplay::key("Tab Return"); // from Опции, where the focus starts, to О программе
    const QString about = XDisplay::findWindow(QStringLiteral("О программе"));
    QVERIFY2(!about.isEmpty(), "Enter on О программе did not open it");
    QTRY_COMPARE(active(), about);
    XDisplay::key("Return");
    QTRY_VERIFY(XDisplay::visibleWindow(QStringLiteral("О программе")).isEmpty());
    QTRY_COMPARE(active(), program.window);

    XDisplay::key("Tab Tab"); // from О программе, where the focus came back, to the field
    XDisplay::type(QStringLiteral("ёж"));
    XDisplay::key("Return Escape KP_Enter");
    QRect label;
    const QImage typed = labelFor(QStringLiteral("ёж"), &label);
    QTRY_VERIFY_WITH_TIMEOUT(screenArea(label.translated(program.origin)) == typed, 10000);
    QTest::qWait(300);
    QVERIFY(XDisplay::visibleWindow(QStringLiteral("О программе")).isEmpty());
    QVERIFY(XDisplay::visibleWindow(QStringLiteral("Опции")).isEmpty());
    QCOMPARE(program.process.state(), QProcess::Running);

    XDisplay::key("shift+Tab Return");
    QVERIFY2(program.endedWithStatusZero(), "Enter on Закрыть did not end the program with status 0");
}

// The desktop's compose table serves the first keys typed after start-up,
// though the program readied it by a key of its own while idle, which
// typed nothing, moved no focus and left the window's last use as the
// window manager knows it (a time of 0 would say it was never used): a
// dead acute and e make é, not e.
void TestDesktop::composeFromTheFirstKeys()
{
    // A keyboard with dead keys of its own, as the tests' Russian one has none.
    QCOMPARE(QProcess::execute("setxkbmap", {"-layout", "us", "-variant", "intl"}), 0);
    const auto russianAgain = qScopeGuard([] { XDisplay::setRussianKeyboard(); });
    ProgramSession session;
    QVERIFY(session.exposed);
    QTest::qWait(500); // idle a while after its first frame
    QCOMPARE(QApplication::focusWidget(), FormGeneral->ButtonOptions);
    QCOMPARE(FormGeneral->EditIn->text(), QString());
    const QString used = XDisplay::output({"xprop", "-id", windowId(FormGeneral), "_NET_WM_USER_TIME"});
    QVERIFY2(used.section(u'=', 1).trimmed().toULong() > 0, qPrintable(used));
    XDisplay::click(FormGeneral->EditIn->mapToGlobal(FormGeneral->EditIn->rect().center()));
    QTRY_COMPARE(QApplication::focusWidget(), FormGeneral->EditIn);
    XDisplay::key("dead_acute e");
    QTRY_COMPARE(FormGeneral->EditIn->text(), QStringLiteral("\u00E9"));
    QCOMPARE(FormGeneral->LabelOut->text(), QStringLiteral("Длина строки=1"));
}

void TestDesktop::closingTheMainWindowWithOptionsOpen()
{
    RunningProgram program;
    QVERIFY2(program.ready, "the program showed no framed main window");
    XDisplay::click(program.at(program.layout.ButtonOptions));
    const QString options = XDisplay::findWindow(QStringLiteral("Опции"));
    QVERIFY2(!options.isEmpty(), "Опции did not open");
    XDisplay::click(XDisplay::closeBox(XDisplay::frame(program.window)));
    QVERIFY2(program.endedWithStatusZero(), "the program did not end with status 0");
}

// 20000 emoji, from this process through the X server, into the running
// program's field: 16383 of them fit, and none is split.
void TestDesktop::pasteFromAnotherProgram_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("clipboard by Shift+Insert") << int(QClipboard::Clipboard);
    QTest::newRow("primary selection by middle click") << int(QClipboard::Selection);
}

void TestDesktop::pasteFromAnotherProgram()
{
    QFETCH(int, mode);
    RunningProgram program;
    QVERIFY2(program.ready, "the program showed no framed main window");
    const QString emoji = QStringLiteral("😀");
    QApplication::clipboard()->setText(emoji.repeated(20000), QClipboard::Mode(mode));

    const QPoint field = program.at(program.layout.EditIn);
    XDisplay::click(field);
    if (mode == QClipboard::Clipboard)
        XDisplay::key("shift+Insert");
    else
        XDisplay::output({"xdotool", "click", "2"}); // where the pointer already is
    QRect label;
    const QImage expected = labelFor(emoji.repeated(16383), &label);
    QTRY_VERIFY_WITH_TIMEOUT(screenArea(label.translated(program.origin)) == expected, 10000);
}

// Memory runs out while a paste is processed: the program shows the error
// in the toolkit's message box and goes on, with the field as it was: its
// text, its selection and its undo history. Refused as the clipboard's text
// comes in, or halfway through the edit, in a long text.
void TestDesktop::failedEditIsShownAndUndone_data()
{
    QTest::addColumn<int>("longText");  // letters pasted first, before memory runs out
    QTest::addColumn<int>("pasted");    // letters of the paste that fails
    QTest::addColumn<int>("refusedFrom"); // the least request refused, in bytes
    // 40000 letters take 80000 bytes in the program.
    QTest::newRow("refused as the clipboard's text comes in") << 0 << 40000 << 65536;
    // 20000 letters take 40000 bytes; the edit copies them, the paste's 2000 bytes come in first.
    QTest::newRow("refused halfway through the edit") << 20000 << 1000 << 40000;
}

void TestDesktop::failedEditIsShownAndUndone()
{
#ifdef __SANITIZE_ADDRESS__
    QSKIP("the address sanitizer's allocator cannot be made to refuse memory");
#endif
    QFETCH(int, longText);
    QFETCH(int, pasted);
    QFETCH(int, refusedFrom);
    RunningProgram program({}, {"LD_PRELOAD=" REFUSE_MEMORY_PATH, "REFUSE_MEMORY_FROM=" + QString::number(refusedFrom)});
    QVERIFY2(program.ready, "the program showed no framed main window");
    QRect label;
    const auto shows = [&](int count) {
        const QImage expected = labelFor(QString(count, u'x'), &label);
        return QTest::qWaitFor([&] { return screenArea(label.translated(program.origin)) == expected; }, 10000);
    };
    XDisplay::click(program.at(program.layout.EditIn));
    XDisplay::type(QStringLiteral("абв"));
    QVERIFY(shows(3));
    if (longText > 0) {
        QApplication::clipboard()->setText(QString(longText, u'x'));
        XDisplay::key("shift+Insert");
        QVERIFY(shows(3 + longText));
    }
    XDisplay::key("shift+Left shift+Left"); // two letters selected, the paste to go in their place

    QApplication::clipboard()->setText(QString(pasted, u'y'));
    QVERIFY(kill(pid_t(program.process.processId()), SIGUSR1) == 0);
    XDisplay::key("shift+Insert");

    // (This process serves the clipboard, so it waits with its event loop running.)
    QString box;
    QTRY_VERIFY2_WITH_TIMEOUT(!(box = XDisplay::visibleWindow(QStringLiteral("dlina-stroki"))).isEmpty(), "no message box showed the error",
                              10000);
    QVERIFY(XDisplay::output({"xprop", "-id", box, "WM_TRANSIENT_FOR"})
                .contains(QStringLiteral("0x%1").arg(program.window.toULong(), 0, 16)));
    QCOMPARE(program.process.state(), QProcess::Running);
    QVERIFY(shows(3 + longText));

    // Its OK button closes it, and the field goes on from all it held:
    // typing replaces the selection, and each undo takes back a step.
    XDisplay::key("Return");
    QTRY_VERIFY(XDisplay::visibleWindow(QStringLiteral("dlina-stroki")).isEmpty());
    XDisplay::type(QStringLiteral("г"));
    QVERIFY2(shows(3 + longText - 1), "the selection is gone");
    XDisplay::key("ctrl+z");
    QVERIFY(shows(3 + longText));
    if (longText > 0) {
        XDisplay::key("ctrl+z");
        QVERIFY2(shows(3), "the paste before is no longer undone");
    }
    XDisplay::key("ctrl+z");
    QVERIFY2(shows(0), "the typing is no longer undone");
    XDisplay::click(program.at(program.layout.ButtonExit));
    QVERIFY2(program.endedWithStatusZero(), "the program did not end with status 0");
}

void TestDesktop::captionAsTheWindowManagerReadsIt_data()
{
    QTest::addColumn<QString>("caption");
    QTest::newRow("emptied") << QString();
    QTest::newRow("spaces") << QStringLiteral("   ");
    QTest::newRow("Russian") << QStringLiteral("Моя форма");
    QTest::newRow("pattern characters") << QStringLiteral("Форма (1+1)*?");
}

void TestDesktop::captionAsTheWindowManagerReadsIt()
{
    QFETCH(QString, caption);
    ProgramSession session;
    QVERIFY(session.exposed);
    XDisplay::click(FormGeneral->ButtonOptions->mapToGlobal(FormGeneral->ButtonOptions->rect().center()));
    QTRY_VERIFY(FormOptions->isActiveWindow());
    XDisplay::click(FormOptions->EditCaption->mapToGlobal(FormOptions->EditCaption->rect().center()));
    XDisplay::key("End shift+Home BackSpace");
    if (!caption.isEmpty())
        XDisplay::type(caption);
    QTRY_COMPARE(FormOptions->EditCaption->text(), caption);
    XDisplay::click(FormOptions->ButtonIzmen->mapToGlobal(FormOptions->ButtonIzmen->rect().center()));
    QTRY_VERIFY(!FormOptions->isVisible());

    // Both names a window manager may read, the modern and the old one.
    const QString window = windowId(FormGeneral);
    for (const char *property : {"_NET_WM_NAME", "WM_NAME"}) {
        const QString value = caption.isEmpty() ? QString() : u'"' + caption + u'"'; // xprop's way to show it
        const QString expected = QStringLiteral("%1 = %2\n").arg(QLatin1String(property), value);
        QTRY_COMPARE(XDisplay::output({"xprop", "-notype", "-id", window, property}), expected);
    }
    // Found by its caption as a window switcher finds it.
    if (!caption.isEmpty())
        QCOMPARE(XDisplay::findWindow(caption), window);
}

XDISPLAY_TEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
