// The main window on the offscreen platform: its start state, its tab order, the
// count as the text changes, the label's size as the toolkit measures it, and
// how the program ends.
#include "ProgramSession.h"
#include "Unit2.h"
#include "Unit3.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {

// Whether a control looks different with the focus than without it.
bool showsFocus(QWidget *control)
{
    // The control must have the focus on entry. It is drawn once with the focus and once without,
    // and gets the focus back at the end, so the caller finds it as it was.
    const QImage focused = control->grab().toImage();
    control->clearFocus();
    const QImage unfocused = control->grab().toImage();
    control->setFocus();
    return focused != unfocused;
}

// One edit, as a user makes it, and the count the label must show after it.
struct EditStep
{
    // Holds the action itself, so that typing, key presses and clipboard changes can stand side by
    // side in one list of steps.
    std::function<void(TEdit *)> edit;
    // The length expected once this step is done, counting what earlier steps left in the field.
    int count = 0;
};

EditStep typed(const QString &text, int count)
{
    // The text is captured by value because the step runs long after this function has returned; a
    // reference would dangle by then.
    return {[text](TEdit *field) { typeText(field, text); }, count};
}

EditStep pressed(Qt::Key key, int count)
{
    return {[key](TEdit *field) { QTest::keyClick(field, key); }, count};
}

EditStep shortcut(QKeySequence::StandardKey key, int count)
{
    // A standard key stands for whatever combination the platform gives that action, so no row has
    // to spell out Ctrl+V or the like.
    return {[key](TEdit *field) { QTest::keySequence(field, key); }, count};
}

EditStep cutAll(int count)
{
    // Selecting and cutting form one step, so the label is checked only after the cut.
    return {[](TEdit *field) {
                QTest::keySequence(field, QKeySequence::SelectAll);
                QTest::keySequence(field, QKeySequence::Cut);
            },
            count};
}

// Text another program has put on the clipboard.
EditStep copiedElsewhere(const QString &text, int count)
{
    // The field is not touched, so the count given here has to repeat that of the step before.
    return {[text](TEdit *) { QApplication::clipboard()->setText(text); }, count};
}

} // namespace

// Needed for the QList<EditStep> column: Qt can store a QList in a QVariant once its element type
// is known to the meta-type system.
Q_DECLARE_METATYPE(EditStep)

class TestFormGeneral : public QObject
{
    Q_OBJECT

private slots:
    void startState();
    void tabOrder();
    void countFollowsEditing_data();
    void countFollowsEditing();
    void pasteUpdatesTheLabelOnce();
    void contextMenuIsRussian();
    void focusShowsFromTheFirstShowing_data();
    void focusShowsFromTheFirstShowing();
    void labelGrowsToTheRight();
    void labelSizedAndDrawnAsTheToolkitsLabel_data();
    void labelSizedAndDrawnAsTheToolkitsLabel();
    void enterAndEscapeTriggerNoButton_data();
    void enterAndEscapeTriggerNoButton();
    void keysPressTheFocusedButton_data();
    void keysPressTheFocusedButton();
    void heldEnterPressesOnce();
    void closingEndsTheProgram_data();
    void closingEndsTheProgram();
};

void TestFormGeneral::startState()
{
    ProgramSession session;
    QVERIFY(session.exposed);
    QCOMPARE(QString::fromStdU16String(FormGeneral->Caption()), QStringLiteral("Форма 1"));
    QCOMPARE(FormGeneral->LabelOut->text(), QStringLiteral("Длина строки=0"));
    QCOMPARE(FormGeneral->EditIn->text(), QString());
    QCOMPARE(QApplication::focusWidget(), FormGeneral->ButtonOptions);
    QCOMPARE(FormGeneral->Color(), clBtnFace);
    // clBtnFace has to come out as the system's button colour, not as the palette's usual window
    // colour.
    QCOMPARE(FormGeneral->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Button));
    QCOMPARE(FormGeneral->EditIn->maxLength(), 32767);
    QVERIFY(!FormGeneral->windowIcon().isNull());
    QCOMPARE(FormGeneral->windowIcon().pixmap(32, 32).size(), QSize(32, 32));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral(APPLICATION_ID));

    QWidgetList visible;
    // The other windows already exist at this point but are hidden, so the list of visible
    // top-level windows must hold the main window alone.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible())
            visible << window;
    QCOMPARE(visible, QWidgetList{FormGeneral});
}

void TestFormGeneral::tabOrder()
{
    ProgramSession session;
    // The focus starts on ButtonOptions, as startState checks, so the list begins with the control
    // after it and ends by wrapping round to it.
    const QList<QWidget *> expected = {FormGeneral->ButtonAbout, FormGeneral->ButtonExit,
                                       FormGeneral->EditIn, FormGeneral->ButtonOptions};
    for (QWidget *next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

void TestFormGeneral::countFollowsEditing_data()
{
    QTest::addColumn<QList<EditStep>>("steps");
    QTest::newRow("Latin letters") << QList{typed("abc", 3)};
    QTest::newRow("a six-letter Russian word") << QList{typed("строка", 6)};
    QTest::newRow("letter space letter") << QList{typed("я ю", 3)};
    QTest::newRow("one space") << QList{typed(" ", 1)};
    // The last Backspace meets an empty field, and the count must stay at 0.
    QTest::newRow("typing then deleting back to empty")
        << QList{typed("ёж", 2), pressed(Qt::Key_Backspace, 1), pressed(Qt::Key_Backspace, 0),
                 pressed(Qt::Key_Backspace, 0)};
    // Home moves the cursor in front of the first letter, so Delete has something to its right to
    // remove and the count goes from 3 to 2.
    QTest::newRow("delete key") << QList{typed("кот", 3), pressed(Qt::Key_Home, 3), pressed(Qt::Key_Delete, 2)};
    // The cut puts 11 characters on the clipboard. The first paste brings them back, and the
    // second adds them again at the cursor, giving 22.
    QTest::newRow("select all and cut")
        << QList{typed("Привет, мир", 11), cutAll(0), shortcut(QKeySequence::Paste, 11),
                 shortcut(QKeySequence::Paste, 22)};
    // Left puts the cursor between the two letters, so the three pasted ones land inside the word:
    // 1 + 3 + 1 = 5.
    QTest::newRow("paste into the middle")
        << QList{typed("аб", 2), pressed(Qt::Key_Left, 2), copiedElsewhere("вгд", 2),
                 shortcut(QKeySequence::Paste, 5)};
    // Undo takes back the paste as a whole, from 5 to 2, and leaves the typed letters alone.
    QTest::newRow("undo and redo")
        << QList{typed("да", 2), copiedElsewhere("нет", 2), shortcut(QKeySequence::Paste, 5),
                 shortcut(QKeySequence::Undo, 2), shortcut(QKeySequence::Redo, 5)};
    // CR and LF count separately: four letters and two pairs of line-end characters make 8.
    QTest::newRow("lines ending in CR LF")
        << QList{copiedElsewhere("ab\r\ncd\r\n", 0), shortcut(QKeySequence::Paste, 8)};
    // An accented letter, a thumb with a skin tone and a flag count as 3. The flag is made of two
    // code points: the first Backspace removes one of them, and the remaining half still counts,
    // so the label stays at 3. The second Backspace removes that half and leaves 2.
    QTest::newRow("emoji and combining marks")
        << QList{typed("e\u0301👍🏽🇷🇺", 3), pressed(Qt::Key_Backspace, 3), pressed(Qt::Key_Backspace, 2)};
}

void TestFormGeneral::countFollowsEditing()
{
    QFETCH(QList<EditStep>, steps);
    ProgramSession session;
    TEdit *field = FormGeneral->EditIn;
    // The click gives the field the focus, which is on ButtonOptions at start.
    QTest::mouseClick(field, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), field);

    // The steps build on one another within a single session; the field is not cleared between
    // them.
    for (qsizetype i = 0; i < steps.size(); ++i) {
        steps[i].edit(field);
        // The label is read straight after the edit, without waiting, so it has to be updated as
        // part of the edit itself. The message names the step, which a plain comparison would not
        // do.
        QVERIFY2(FormGeneral->LabelOut->text() == QStringLiteral("Длина строки=%1").arg(steps[i].count),
                 qPrintable(QStringLiteral("after step %1 the label reads %2").arg(i + 1)
                                .arg(FormGeneral->LabelOut->text())));
    }
}

void TestFormGeneral::pasteUpdatesTheLabelOnce()
{
    ProgramSession session;
    typeText(FormGeneral->EditIn, QStringLiteral("начало "));
    QApplication::clipboard()->setText(QStringLiteral("вставленный текст"));
    // The spy is created after the typing, so it counts the paste alone. One signal for 17 pasted
    // characters shows that they arrive as a single change; with the 7 typed before them, the
    // length is 24.
    QSignalSpy changes(FormGeneral->EditIn, &TEdit::textChanged);
    FormGeneral->EditIn->paste();
    QCOMPARE(changes.size(), 1);
    QCOMPARE(FormGeneral->LabelOut->text(), QStringLiteral("Длина строки=24"));
}

// The toolkit's own texts speak the interface's language, whatever the locale
// (the test runs under LC_ALL=C.UTF-8).
void TestFormGeneral::contextMenuIsRussian()
{
    ProgramSession session;
    TEdit *field = FormGeneral->EditIn;
    // The request is sent as if from the keyboard, so no mouse press is involved that could move
    // the cursor or the focus.
    QContextMenuEvent request(QContextMenuEvent::Keyboard, field->rect().center(),
                              field->mapToGlobal(field->rect().center()));
    QApplication::sendEvent(field, &request);
    QMenu *menu = nullptr;
    // The menu is looked up as the active popup, retrying until it appears.
    QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
    // Anchored at both ends, so a single Latin letter left in a menu text is enough to fail.
    const QRegularExpression cyrillic(QStringLiteral("^[\\p{Cyrillic} ]+$"));
    int texts = 0;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        const QString text = action->text().section(u'\t', 0, 0).remove(u'&'); // without its shortcut
        QVERIFY2(cyrillic.match(text).hasMatch(), qPrintable(text));
        ++texts;
    }
    QVERIFY(texts >= 7); // undo, redo, cut, copy, paste, delete, select all
    // An open popup would go on taking the input, so it is closed before the session ends.
    menu->close();
}

// The focused control shows its focus indicator before any key is pressed in
// its window: at start, and in a window opened by keyboard.
void TestFormGeneral::focusShowsFromTheFirstShowing_data()
{
    QTest::addColumn<QString>("opened"); // the main window's button pressed by Space, if any
    QTest::newRow("Опции at start") << "";
    QTest::newRow("Жёлтый in Options opened by keyboard") << "ButtonOptions";
    QTest::newRow("Закрыть in About opened by keyboard") << "ButtonAbout";
}

void TestFormGeneral::focusShowsFromTheFirstShowing()
{
    QFETCH(QString, opened);
    ProgramSession session;
    // The casts give the branches one common type, since the three controls are of different
    // classes.
    QWidget *expected = opened.isEmpty()                ? static_cast<QWidget *>(FormGeneral->ButtonOptions)
                        : opened == "ButtonOptions" ? static_cast<QWidget *>(FormOptions->RadioButton4)
                                                        : FormAbout->ButtonClose;
    bool shown = false;
    QWidget *focused = nullptr;
    // Waits for the window to become active first, because a control in an inactive window does
    // not have the application's focus.
    auto look = [&] {
        QTRY_VERIFY(expected->window()->isActiveWindow());
        focused = QApplication::focusWidget();
        shown = focused && showsFocus(focused);
        if (expected->window() == FormAbout)
            FormAbout->Close(); // ends its modal loop
    };
    if (opened.isEmpty()) {
        look();
    } else {
        // The key press that opens About does not return until About has closed, so the look has
        // to be queued beforehand. Options leaves the main window's code running, so there the
        // look simply follows the key press.
        if (opened == "ButtonAbout")
            QTimer::singleShot(0, FormGeneral, look); // runs inside About's modal loop
        QTest::keyClick(FormGeneral->findChild<QPushButton *>(opened), Qt::Key_Space);
        if (opened == "ButtonOptions")
            look();
    }
    QCOMPARE(focused, expected);
    QVERIFY2(shown, "the focused control looks as it does without the focus");
}

void TestFormGeneral::labelGrowsToTheRight()
{
    ProgramSession session;
    QLabel *label = FormGeneral->LabelOut;
    const QRect before = label->geometry();
    // The text is well below the field's limit of 32767, so it is not cut short. It is set by the
    // program and not typed, and the label has to follow that too.
    FormGeneral->EditIn->setText(QString(12345, u'ж'));
    QCOMPARE(label->text(), QStringLiteral("Длина строки=12345"));
    QCOMPARE(label->pos(), before.topLeft());
    QVERIFY(label->width() > before.width());
    // The widget must be wide enough for the whole text, or its end would be clipped.
    QVERIFY(label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(label->text()));
}

void TestFormGeneral::labelSizedAndDrawnAsTheToolkitsLabel_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("head");
    const QFont window = TForm::defaultFont();
    QFont larger = window;
    larger.setPixelSize(17);
    // Where this face is not installed Qt picks another, and the comparison still holds because
    // both labels get the same font.
    QFont serif(QStringLiteral("DejaVu Serif"));
    serif.setPointSizeF(10.5);
    QTest::newRow("the length text") << window << QStringLiteral("Длина строки=");
    // With kerning, the width of the whole text can differ from the widths of its head and its
    // number added together.
    QTest::newRow("a head that kerns with digits") << window << QStringLiteral("TV T");
    QTest::newRow("a larger font") << larger << QStringLiteral("Длина строки=");
    QTest::newRow("another face, a fractional size") << serif << QStringLiteral("Строка: Г");
    QTest::newRow("a number alone") << window << QString();
}

// Every pair of digits, at every place, and long numbers: the label that
// sizes itself takes the size a plain label of the toolkit takes, and shows
// what it shows.
void TestFormGeneral::labelSizedAndDrawnAsTheToolkitsLabel()
{
    QFETCH(QFont, font);
    QFETCH(QString, head);
    // Both labels are children of one window and inherit its font, so differences can come only
    // from the labels themselves.
    QWidget window;
    window.setFont(font);
    TLabel ours(&window, true);
    QLabel plain(&window);
    // With different alignments the same text could be drawn at different places, and the pictures
    // would not match.
    plain.setAlignment(ours.alignment());
    QStringList wrong;
    const auto compare = [&](const QString &number) {
        // Our label gets no adjustSize call: setting its caption must be enough to give it the
        // right size. The plain label needs the explicit call.
        ours.SetCaption((head + number).toStdU16String());
        plain.setText(head + number);
        plain.adjustSize();
        // Sizes are compared first, and pictures only where no size difference is recorded. No
        // more than five differences are kept, so that the failure message stays readable.
        if (ours.size() != plain.size() && wrong.size() < 5)
            wrong << QStringLiteral("%1: %2x%3, not %4x%5")
                         .arg(head + number)
                         .arg(ours.width())
                         .arg(ours.height())
                         .arg(plain.width())
                         .arg(plain.height());
        else if (ours.grab().toImage() != plain.grab().toImage() && wrong.size() < 5)
            wrong << QStringLiteral("%1: drawn otherwise").arg(head + number);
    };
    // Going through 0 to 1999 one by one covers each pair of neighbouring digits, at the end of a
    // number as well as further in.
    for (int count = 0; count < 2000; ++count)
        compare(QString::number(count));
    // Beyond that the numbers grow by about two fifths each time, 2000, 2813, 3951 and so on,
    // which reaches eight digits in a little over thirty steps.
    for (qint64 count = 2000; count < 100000000; count = count * 7 / 5 + 13)
        compare(QString::number(count));
    // Twenty digits, far longer than any count the field can produce.
    compare(QStringLiteral("11111111111111111111"));
    // The head is added once more after a digit, so text that is not a number follows one as well:
    // the first row gives "Длина строки=0Длина строки=".
    compare(QStringLiteral("0") + head);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1String("; "))));
}

void TestFormGeneral::enterAndEscapeTriggerNoButton_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
}

void TestFormGeneral::enterAndEscapeTriggerNoButton()
{
    QFETCH(int, key);
    ProgramSession session;
    // A QSignalSpy cannot be copied, so the list holds shared pointers to the spies.
    QList<std::shared_ptr<QSignalSpy>> clicks;
    for (QPushButton *button : FormGeneral->findChildren<QPushButton *>())
        clicks << std::make_shared<QSignalSpy>(button, &QPushButton::clicked);
    QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);

    FormGeneral->EditIn->setFocus();
    typeText(FormGeneral->EditIn, QStringLiteral("текст"));
    // The key goes first to the field, where a user would press it, and then to the window itself,
    // where a default or cancel button would be triggered.
    QTest::keyClick(FormGeneral->EditIn, Qt::Key(key));
    QTest::keyClick(FormGeneral, Qt::Key(key));
    QCoreApplication::processEvents();

    // Makes sure that the three buttons were found; with an empty list the loop below would pass
    // without checking anything.
    QCOMPARE(clicks.size(), 3);
    for (const auto &spy : clicks)
        QCOMPARE(spy->size(), 0);
    QVERIFY(FormGeneral->isVisible());
    // Neither key may clear or change what was typed.
    QCOMPARE(FormGeneral->EditIn->text(), QStringLiteral("текст"));
}

void TestFormGeneral::keysPressTheFocusedButton_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
    // A real keypad Enter arrives with the keypad modifier set, so the row sends it too.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
}

// The key goes to the window, as a keyboard's does, and from there to the
// button with the focus: "Опции", the first in tab order.
void TestFormGeneral::keysPressTheFocusedButton()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    ProgramSession session;
    QCOMPARE(QApplication::focusWidget(), FormGeneral->ButtonOptions);
    QSignalSpy clicks(FormGeneral->ButtonOptions, &QPushButton::clicked);
    QTest::keyClick(FormGeneral->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // A key click is a press and a release, and the two together must make one click.
    QCOMPARE(clicks.size(), 1);
    QVERIFY(FormOptions->isVisible());
}

// Held down, Enter presses the button once: its repeats press nothing, and
// go on to no other control.
void TestFormGeneral::heldEnterPressesOnce()
{
    ProgramSession session;
    QSignalSpy clicks(FormGeneral->ButtonOptions, &QPushButton::clicked);
    // The first event is the real press and the other three are marked as auto-repeats. No release
    // is sent in between, just as when the key is held.
    for (const bool repeated : {false, true, true, true}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), repeated);
        QApplication::sendEvent(FormGeneral->ButtonOptions, &press);
        // Qt passes a key event that is not accepted on to the parent widget, so the repeats have
        // to be accepted even though they press nothing.
        QVERIFY(press.isAccepted());
    }
    QCOMPARE(clicks.size(), 1);
}

void TestFormGeneral::closingEndsTheProgram_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("ButtonExit") << "ButtonExit";
    QTest::newRow("Enter on ButtonExit") << "Enter on ButtonExit";
    QTest::newRow("close box") << "close box";
}

void TestFormGeneral::closingEndsTheProgram()
{
    QFETCH(QString, how);
    ProgramSession session;
    // Run blocks until the program ends, so the closing action is queued first and carried out
    // inside its event loop.
    QTimer::singleShot(0, FormGeneral, [how] {
        if (how == "ButtonExit") {
            QTest::mouseClick(FormGeneral->ButtonExit, Qt::LeftButton);
        } else if (how == "Enter on ButtonExit") {
            // The focus starts on ButtonOptions, so it has to be moved before Enter can reach
            // ButtonExit.
            FormGeneral->ButtonExit->setFocus();
            QTest::keyClick(FormGeneral->windowHandle(), Qt::Key_Return);
        } else {
            FormGeneral->windowHandle()->close(); // what the frame's close box sends
        }
    });
    // If the action does not end the program, this does so with 99, and the comparison below fails
    // instead of the test hanging. An ordinary ending gives 0.
    const Deadline endsTheProgram(qApp, [] { QCoreApplication::exit(99); });
    QCOMPARE(session.application.Run(), 0);
}

QTEST_MAIN(TestFormGeneral)
#include "tst_formgeneral.moc"
