// The About window on the offscreen platform: its modality, how it
// closes, and that it is the same window at every showing.
#include "ProgramSession.h"
#include "Unit3.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>

namespace {

// Clicks "О программе" and runs `inside` while the About window is open;
// `inside` must close it. Tells whether it opened and whether it closed.
struct ModalRun {
    bool opened = false;
    bool endedByClosing = false;
};

ModalRun openAbout(const std::function<void()> &inside)
{
    ModalRun run;
    QTimer::singleShot(0, FormAbout, [&] {
        run.opened = FormAbout->isVisible() && FormAbout->IsModal()
                     && QTest::qWaitForWindowExposed(FormAbout);
        inside();
    });
    const Deadline closesAbout(FormAbout, [] { FormAbout->hide(); }); // should `inside` leave it open
    QTest::mouseClick(FormGeneral->ButtonAbout, Qt::LeftButton);
    run.endedByClosing = !FormAbout->isVisible();
    return run;
}

void clickWindowAt(QWidget *control)
{
    // Through the window system, as a real click comes, so that modality applies.
    QWindow *window = control->window()->windowHandle();
    QTest::mouseClick(window, Qt::LeftButton, {}, control->mapTo(control->window(), control->rect().center()));
}

} // namespace

class TestFormAbout : public QObject
{
    Q_OBJECT

private slots:
    void startsHidden();
    void mainWindowTakesNoInputWhileOpen();
    void minimisedComesBackWhenTheMainWindowIsUsed();
    void closing_data();
    void closing();
    void reopeningShowsTheSameWindow();
    void colourSetWhileHiddenShowsNextTime();
    void enterOpensAndClosesIt();
};

void TestFormAbout::startsHidden()
{
    ProgramSession session;
    QVERIFY(FormAbout);
    QVERIFY(!FormAbout->isVisible());
    QVERIFY(Application->MainForm() == FormGeneral);
}

void TestFormAbout::mainWindowTakesNoInputWhileOpen()
{
    ProgramSession session;
    QSignalSpy exits(FormGeneral->ButtonExit, &QPushButton::clicked);
    QSignalSpy options(FormGeneral->ButtonOptions, &QPushButton::clicked);
    bool focusOnClose = false;
    bool mainStillShown = false;
    const ModalRun run = openAbout([&] {
        focusOnClose = QApplication::focusWidget() == FormAbout->ButtonClose;
        clickWindowAt(FormGeneral->ButtonExit);
        clickWindowAt(FormGeneral->ButtonOptions);
        clickWindowAt(FormGeneral->EditIn);
        QTest::keyClick(FormGeneral->windowHandle(), Qt::Key_A);
        QCoreApplication::processEvents();
        mainStillShown = FormGeneral->isVisible();
        FormAbout->ButtonClose->click();
    });
    QVERIFY(run.opened);
    QVERIFY(run.endedByClosing);
    QVERIFY(focusOnClose);
    QVERIFY(mainStillShown);
    QCOMPARE(exits.size(), 0);
    QCOMPARE(options.size(), 0);
    QCOMPARE(FormGeneral->EditIn->text(), QString());

    // Usable again once it is closed.
    clickWindowAt(FormGeneral->EditIn);
    QTest::keyClick(FormGeneral->windowHandle(), Qt::Key_A);
    QCOMPARE(FormGeneral->EditIn->text(), QStringLiteral("a"));
}

void TestFormAbout::minimisedComesBackWhenTheMainWindowIsUsed()
{
    ProgramSession session;
    bool hidden = false;
    bool back = false;
    const ModalRun run = openAbout([&] {
        FormAbout->showMinimized();
        hidden = FormAbout->isMinimized();
        FormGeneral->activateWindow(); // as a click or a task bar does
        back = QTest::qWaitFor([] { return !FormAbout->isMinimized() && FormAbout->isActiveWindow(); });
        FormAbout->ButtonClose->click();
    });
    QVERIFY(run.opened);
    QVERIFY(hidden);
    QVERIFY2(back, "About stayed minimised");
}

void TestFormAbout::closing_data()
{
    QTest::addColumn<bool>("byCloseBox");
    QTest::newRow("Закрыть") << false;
    QTest::newRow("close box") << true;
}

void TestFormAbout::closing()
{
    QFETCH(bool, byCloseBox);
    ProgramSession session;
    QTimer::singleShot(0, FormAbout, [&] {
        if (byCloseBox)
            FormAbout->windowHandle()->close();
        else
            clickWindowAt(FormAbout->ButtonClose);
    });
    const Deadline closesAbout(FormAbout, [] { FormAbout->hide(); });
    QCOMPARE(FormAbout->ShowModal(), int(mrCancel));
    QVERIFY(!FormAbout->isVisible());
    QVERIFY(!FormAbout->IsModal());
    QVERIFY(FormGeneral->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), FormGeneral); // active again, as before
}

void TestFormAbout::reopeningShowsTheSameWindow()
{
    ProgramSession session;
    TFormAbout *const first = FormAbout;
    QList<QWidget *> controls;
    auto snapshot = [&] {
        QString all;
        for (QWidget *control : FormAbout->findChildren<QWidget *>())
            all += control->objectName() + '=' + control->property("text").toString() + ';';
        return all + QString::fromStdU16String(FormAbout->Caption());
    };
    const QString before = snapshot();
    controls = FormAbout->findChildren<QWidget *>();
    for (int showing = 0; showing < 3; ++showing) {
        QString during;
        const ModalRun run = openAbout([&] {
            during = snapshot();
            FormAbout->ButtonClose->click();
        });
        QVERIFY(run.opened && run.endedByClosing);
        QCOMPARE(during, before);
    }
    QCOMPARE(FormAbout, first);
    QCOMPARE(FormAbout->findChildren<QWidget *>(), controls);
}

void TestFormAbout::colourSetWhileHiddenShowsNextTime()
{
    ProgramSession session;
    const QColor system = QApplication::palette().color(QPalette::Button);
    FormAbout->SetColor(clRed);
    QImage shown;
    const ModalRun run = openAbout([&] {
        shown = FormAbout->grab().toImage();
        FormAbout->ButtonClose->click();
    });
    QVERIFY(run.opened);
    QCOMPARE(FormAbout->Color(), clRed);
    // The window, and the labels' backgrounds: pure red.
    for (QWidget *area : {static_cast<QWidget *>(FormAbout), static_cast<QWidget *>(FormAbout->LabelInfo),
                          static_cast<QWidget *>(FormAbout->LabelAutor)}) {
        const QPoint corner = area->mapTo(FormAbout, QPoint(area->width() - 2, area->height() - 2));
        QCOMPARE(shown.pixelColor(corner), QColor(255, 0, 0));
    }
    // The button keeps the system's face colour.
    const QPoint face = FormAbout->ButtonClose->geometry().center() + QPoint(0, 6);
    QVERIFY(shown.pixelColor(face) != QColor(255, 0, 0));
    QVERIFY(qAbs(shown.pixelColor(face).lightness() - system.lightness()) < 24);
}

// By the keyboard alone: Enter on "О программе" opens the window with its
// "Закрыть" focused, Enter there closes it, and the key held on presses the
// main window's button no more.
void TestFormAbout::enterOpensAndClosesIt()
{
    ProgramSession session;
    FormGeneral->ButtonAbout->setFocus();
    QSignalSpy opened(FormGeneral->ButtonAbout, &QPushButton::clicked);
    bool closeFocused = false;
    QTimer::singleShot(0, FormAbout, [&] {
        closeFocused = QTest::qWaitFor([] { return QApplication::focusWidget() == FormAbout->ButtonClose; });
        QTest::keyClick(FormAbout->windowHandle(), Qt::Key_Return);
    });
    const Deadline closesAbout(FormAbout, [] { FormAbout->hide(); }); // should Enter leave it open
    QTest::keyClick(FormGeneral->windowHandle(), Qt::Key_Return); // returns once About has closed
    QVERIFY(closeFocused);
    QCOMPARE(opened.size(), 1);
    QVERIFY(!FormAbout->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), FormGeneral->ButtonAbout);

    QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QApplication::sendEvent(FormGeneral->ButtonAbout, &held);
    QCOMPARE(opened.size(), 1);
    QVERIFY(!FormAbout->isVisible());
}

QTEST_MAIN(TestFormAbout)
#include "tst_formabout.moc"
