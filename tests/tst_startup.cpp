// Starting the built program where no window can be opened, and losing the
// display while it runs.
#include "XDisplay.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void noWindowSystem_data();
    void noWindowSystem();
    void displayGoesAway();
};

void TestStartup::noWindowSystem_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QStringList>("named"); // what the one line must say
    QTest::newRow("no DISPLAY") << "xcb" << ""
                                << QStringList{"DISPLAY=not set", "platform xcb", "could not connect to display"};
    QTest::newRow("a display nobody serves") << "xcb" << ":93"
                                             << QStringList{"DISPLAY=:93", "could not connect to display :93"};
    QTest::newRow("a platform that does not exist")
        << "nosuchplatform" << ""
        << QStringList{"platform nosuchplatform", "Could not find the Qt platform plugin \"nosuchplatform\"",
                       "Available platform plugins are:"};
    QTest::newRow("a platform without screens")
        << "linuxfb:fb=/nonexistent/fb0" << "" << QStringList{"platform linuxfb", "no screen"};
    // The Wayland platform is a package of its own; without it, the line names
    // that package, and with it, the compositor that is not there.
    const bool waylandInstalled =
        !QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms")
             .entryList({"libqwayland-*.so"}).isEmpty();
    QTest::newRow("Wayland with no compositor")
        << "wayland" << ""
        << (waylandInstalled ? QStringList{"platform wayland", "wl_display"}
                             : QStringList{"platform wayland", "plugin \"wayland\"", "package qt6-wayland"});
}

void TestStartup::noWindowSystem()
{
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QStringList, named);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    if (!display.isEmpty())
        environment.insert("DISPLAY", display);
    environment.insert("QT_QPA_PLATFORM", platform);
    environment.insert("LC_ALL", "C.UTF-8"); // as a user's desktop session has it
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(PROGRAM_PATH), {});
    QVERIFY(program.waitForFinished(20000));

    QCOMPARE(program.exitStatus(), QProcess::NormalExit); // no abort, no core dump
    QCOMPARE(program.exitCode(), 1);
    const QStringList lines = QString::fromUtf8(program.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith("dlina-stroki: cannot open a window"), qPrintable(lines.first()));
    for (const QString &part : named)
        QVERIFY2(lines.first().contains(part), qPrintable(lines.first()));
}

void TestStartup::displayGoesAway()
{
    XDisplay display;
    QVERIFY2(display.start() && display.waitForWindowManager(), "cannot start Xvfb and openbox");
    QProcess program;
    program.start(QStringLiteral(PROGRAM_PATH), {});
    QVERIFY(program.waitForStarted());
    QVERIFY2(!XDisplay::findWindow(QStringLiteral("Форма 1")).isEmpty(), "the program showed no window");

    display.stop(SIGKILL);
    QVERIFY2(program.waitForFinished(20000), "the program hangs without its display");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit); // no abort, no core dump
    QVERIFY(program.exitCode() != 0);
    // The toolkit says so in one line. Its X library shares the connection and, when
    // it is the one to find the connection gone during the exit, adds its own report of
    // the same loss (two lines); nothing else may be said.
    const QString said = QString::fromUtf8(program.readAllStandardError());
    const QStringList lines = said.split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(lines.filter(QStringLiteral("X11 connection broke")).size() == 1, qPrintable(said));
    static const QRegularExpression sameLoss(QStringLiteral(
        R"(^(The X11 connection broke.*|XIO:  fatal IO error .* on X server .*|\s+after \d+ requests .* events remaining\.)$)"));
    for (const QString &line : lines)
        QVERIFY2(sameLoss.match(line).hasMatch(), qPrintable(said));
}

QTEST_APPLESS_MAIN(TestStartup)
#include "tst_startup.moc"
