// A window that cannot be built at start-up (its layout names a control it
// has no member for): the error is shown in the toolkit's message box, the
// window's variable stays empty, and the program ends with exit status 1
// before its event loop. The start-up runs in a process of its own.
#include "Forms.h"
#include "StdCtrls.h"

#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

const TControlLayout brokenControls[] = {
    {TControlKind::Button, "ButtonGo", nullptr, 8, 8, 75, 25, u"Пуск", 0, false, false, false, nullptr, nullptr,
     nullptr},
};
const TFormLayout brokenLayout = {"FormBroken", u"Окно", 100, 100, 200, 100, 0, 0, TBorderStyle::bsSingle,
                                  nullptr, brokenControls, 1};

class TFormBroken : public TForm
{
public:
    TFormBroken()
        : TForm(brokenLayout)
    {
        Bind("ButtonGone", ButtonGone);
        Load();
    }

    TButton *ButtonGone = nullptr;
};

TFormBroken *FormBroken = nullptr;

// The program's start-up with the broken window; tells what the message box
// says and whether the variable was emptied, then closes the box.
int startWithTheBrokenWindow(int argc, char **argv)
{
    TApplication application(argc, argv);
    application.Initialize();
    QTimer::singleShot(0, [] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        std::printf("%s|%s\n", box->text().toUtf8().constData(), FormBroken ? "kept" : "emptied");
        box->accept();
    });
    application.CreateForm(FormBroken);
    std::printf("went on\n");
    return 0;
}

} // namespace

class TestFormFailure : public QObject
{
    Q_OBJECT

private slots:
    void brokenWindowEndsTheStart();
};

void TestFormFailure::brokenWindowEndsTheStart()
{
    QProcess start;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("FORM_FAILURE_START", "1");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    start.setProcessEnvironment(environment);
    start.start(QCoreApplication::applicationFilePath());
    QVERIFY(start.waitForFinished(30000));
    QCOMPARE(start.exitStatus(), QProcess::NormalExit);
    QCOMPARE(QString::fromUtf8(start.readAllStandardOutput()).trimmed(),
             QStringLiteral("FormBroken has no member for its control ButtonGo|emptied"));
    QCOMPARE(start.exitCode(), 1);
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet("FORM_FAILURE_START"))
        return startWithTheBrokenWindow(argc, argv);
    QCoreApplication application(argc, argv);
    TestFormFailure test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_formfailure.moc"
