// The field on a real X server, with real keys and clicks, where the
// platform takes part: the primary selection, the platform's input method
// (compose sequences), and a clipboard owner that never answers.
#include "TEdit.h"
#include "XDisplay.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A window that holds one field, shown, active and with the field focused.
template <class Field>
struct Stage
{
    Stage()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(&field);
        window.resize(300, 60);
        window.show();
        exposed = QTest::qWaitForWindowActive(&window);
        field.setFocus();
        exposed = exposed && QTest::qWaitFor([&] { return field.hasFocus(); });
    }
    QPoint at(int x) const { return field.mapToGlobal(QPoint(x, field.height() / 2)); }

    QWidget window;
    Field field{&window};
    bool exposed = false;
};

QString primary() { return QApplication::clipboard()->text(QClipboard::Selection); }

// Counts the releases of a key that the field has been sent, so that a test
// knows a key before it has been handled.
class KeyReleases : public QObject
{
public:
    KeyReleases(QWidget *field, Qt::Key key) : key_(key) { field->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent *>(event)->key() == key_)
            ++count;
        return false;
    }

private:
    Qt::Key key_;
};

template <class Field>
QString selectedWithKeys(const QString &keys)
{
    Stage<Field> stage;
    if (!stage.exposed)
        return QStringLiteral("(not shown)");
    stage.field.setText(QStringLiteral("hello big world"));
    QApplication::clipboard()->setText(QStringLiteral("stale"), QClipboard::Selection);
    KeyReleases released(&stage.field, Qt::Key_Pause);
    XDisplay::key(keys + " Pause"); // the last key tells that all before it were handled
    if (!QTest::qWaitFor([&] { return released.count > 0; }, 5000))
        return QStringLiteral("(the keys were not all handled)");
    return QStringLiteral("selected «%1», primary «%2»").arg(stage.field.selectedText(), primary());
}

} // namespace

class TestFieldPlatform : public QObject
{
    Q_OBJECT

private slots:
    void keyboardSelectionIsThePrimary_data();
    void keyboardSelectionIsThePrimary();
    void clickEndsTheComposition_data();
    void clickEndsTheComposition();
    void pasteThatBringsNothingChangesNothing_data();
    void pasteThatBringsNothingChangesNothing();
};

// What keys select becomes the X primary selection, as in the toolkit's field;
// a selection the program sets does not.
void TestFieldPlatform::keyboardSelectionIsThePrimary_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected"); // what both fields hold then
    QTest::newRow("Shift+Right twice") << "Home shift+Right shift+Right" << "selected «he», primary «he»";
    QTest::newRow("Shift+End") << "Home Right shift+End" << "selected «ello big world», primary «ello big world»";
    QTest::newRow("Ctrl+Shift+Left") << "End ctrl+shift+Left" << "selected «world», primary «world»";
    QTest::newRow("Ctrl+A") << "ctrl+a" << "selected «hello big world», primary «hello big world»";
    QTest::newRow("an undo that gives back a selection")
        << "End shift+Left shift+Left BackSpace ctrl+z" << "selected «ld», primary «ld»";
    QTest::newRow("moves that select nothing") << "Home ctrl+Right End" << "selected «», primary «stale»";
}

void TestFieldPlatform::keyboardSelectionIsThePrimary()
{
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    QCOMPARE(selectedWithKeys<QLineEdit>(keys), expected);
    QCOMPARE(selectedWithKeys<TEdit>(keys), expected);
    // The program's own selection stays out of it.
    Stage<TEdit> stage;
    QVERIFY(stage.exposed);
    stage.field.setText(QStringLiteral("hello"));
    stage.field.setSelection(1, 2);
    stage.field.selectAll();
    QCOMPARE(primary(), expected.section(u'«', 2).chopped(1));
}

// A click or a double click away from the text an input method composes
// commits that text once, and starts the input method afresh: the
// platform's own compose sequence, begun with a dead key, ends too, and
// the next key types its own letter at the click.
void TestFieldPlatform::clickEndsTheComposition_data()
{
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a click") << false << "eабвni";
    QTest::newRow("a double click on the word") << true << "e";
}

void TestFieldPlatform::clickEndsTheComposition()
{
    QFETCH(bool, doubleClick);
    QFETCH(QString, expected);
    Stage<TEdit> stage;
    QVERIFY(stage.exposed);
    stage.field.setText(QStringLiteral("абв"));
    KeyReleases deadKeys(&stage.field, Qt::Key_Dead_Acute);
    XDisplay::key("dead_acute");
    QTRY_COMPARE(deadKeys.count, 1);
    QInputMethodEvent composing(QStringLiteral("ni"), {});
    QApplication::sendEvent(&stage.field, &composing);
    QCOMPARE(stage.field.inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("абв"));

    const QPoint start = stage.at(3);
    if (doubleClick)
        XDisplay::output({"xdotool", "mousemove", QString::number(start.x() + 1), QString::number(start.y()),
                          "mousemove", "--sync", QString::number(start.x()), QString::number(start.y()), "click",
                          "--repeat", "2", "--delay", "50", "1"});
    else
        XDisplay::click(start);
    QTRY_COMPARE(stage.field.text(), QStringLiteral("абвni"));
    XDisplay::key("e");
    QTRY_COMPARE(stage.field.text(), expected);
    QTest::qWait(200);
    QCOMPARE(stage.field.text(), expected); // nothing the input method held comes in later
}

// A paste from a clipboard owner that never answers brings nothing once the
// toolkit gives up waiting, and leaves the text, the selection and the
// undo history as they were.
void TestFieldPlatform::pasteThatBringsNothingChangesNothing_data()
{
    QTest::addColumn<QStringList>("owner");
    QTest::addColumn<QString>("keys");
    QTest::newRow("an owner that stalls, Ctrl+V") << QStringList() << "ctrl+v";
    QTest::newRow("an owner that dies while asked, Shift+Insert") << QStringList{"1000"} << "shift+Insert";
}

void TestFieldPlatform::pasteThatBringsNothingChangesNothing()
{
    QFETCH(QStringList, owner);
    QFETCH(QString, keys);
    Stage<TEdit> stage;
    QVERIFY(stage.exposed);
    stage.field.setText(QStringLiteral("абв"));
    XDisplay::key("x y z shift+Left shift+Left");
    QTRY_COMPARE(stage.field.selectedText(), QStringLiteral("yz"));

    QProcess clipboardOwner;
    clipboardOwner.start(QStringLiteral(CLIPBOARD_OWNER), owner);
    QVERIFY(clipboardOwner.waitForReadyRead(10000));
    QCOMPARE(clipboardOwner.readLine().trimmed(), QByteArray("ready"));

    KeyReleases pastes(&stage.field, keys == "ctrl+v" ? Qt::Key_V : Qt::Key_Insert);
    XDisplay::key(keys);
    // The toolkit waits for the owner a few seconds, maybe twice.
    QTRY_VERIFY_WITH_TIMEOUT(pastes.count > 0, 30000);
    QCOMPARE(stage.field.text(), QStringLiteral("абвxyz"));
    QCOMPARE(stage.field.selectedText(), QStringLiteral("yz"));
    QCOMPARE(stage.field.cursorPosition(), 4);
    clipboardOwner.kill();
    clipboardOwner.waitForFinished();

    // The typing before is still the step an undo takes back.
    stage.field.undo();
    QCOMPARE(stage.field.text(), QStringLiteral("абв"));
}

int main(int argc, char **argv)
{
    XDisplay display;
    if (!display.start()) {
        std::fprintf(stderr, "cannot start Xvfb and openbox\n");
        return 1;
    }
    // The platform's own input method, which composes with dead keys, on a
    // keyboard that has them.
    qputenv("QT_IM_MODULE", "compose");
    QApplication application(argc, argv);
    if (!display.waitForWindowManager()
        || QProcess::execute("setxkbmap", {"-layout", "us", "-variant", "intl"}) != 0) {
        std::fprintf(stderr, "the window manager or the keyboard layout did not start\n");
        return 1;
    }
    TestFieldPlatform test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fieldplatform.moc"
