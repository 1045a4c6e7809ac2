// The program on a real X server with a real window manager, used with a
// mouse and a keyboard as a person would.
#include "ProgramSession.h"
#include "XDisplay.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>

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

} // namespace

class TestDesktop : public QObject
{
    Q_OBJECT

private slots:
    void mainWindowOnScreen();
    void userSession_data();
    void userSession();
};

void TestDesktop::mainWindowOnScreen()
{
    ProgramSession session;
    QVERIFY(session.exposed);
    const QString window = windowId(FormGeneral);
    QRect frame;
    QTRY_VERIFY((frame = XDisplay::frame(window, FormGeneral->size())).isValid()
                && frame.topLeft() == QPoint(270, 137));
    QCOMPARE(FormGeneral->geometry().size(), QSize(405, 148));
    QVERIFY2(frame.size() != QSize(405, 148), "the window manager drew no frame");

    // The window manager is told the size is fixed.
    const QString hints = XDisplay::output({"xprop", "-id", window, "WM_NORMAL_HINTS"});
    QVERIFY2(hints.contains("minimum size: 405 by 148") && hints.contains("maximum size: 405 by 148"),
             qPrintable(hints));
}

void TestDesktop::userSession_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("closed by the close box") << "close box";
    QTest::newRow("closed by Закрыть") << "ButtonExit";
}

void TestDesktop::userSession()
{
    QFETCH(QString, ending);
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(PROGRAM_PATH), {});
    QVERIFY(program.waitForStarted());
    const auto stopProgram = qScopeGuard([&] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    });
    const QString window = XDisplay::findWindow(QStringLiteral("Форма 1"));
    QVERIFY2(!window.isEmpty(), "the program showed no main window");
    TFormGeneral layout;
    QTRY_VERIFY(XDisplay::frame(window, layout.size()).isValid()); // framed by the window manager
    const QPoint origin = XDisplay::clientOrigin(window);

    // Click into the field and type, as a user does.
    XDisplay::click(origin + layout.EditIn->geometry().center());
    const QString typed = QStringLiteral("Привет, мир ёж");
    XDisplay::type(typed);

    QRect label;
    const QImage expected = labelFor(typed, &label);
    QRect other;
    QVERIFY(labelFor(typed + "!", &other) != screenArea(other.translated(origin))); // pictures tell counts apart
    QTRY_VERIFY_WITH_TIMEOUT(screenArea(label.translated(origin)) == expected, 10000);

    if (ending == "close box")
        XDisplay::click(XDisplay::closeBox(XDisplay::frame(window, layout.size())));
    else
        XDisplay::click(origin + layout.ButtonExit->geometry().center());
    QVERIFY2(program.waitForFinished(10000), "the program did not end");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

XDISPLAY_TEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
