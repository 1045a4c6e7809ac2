// The Options window on the offscreen platform: the radio group and the caption,
// and what "Ок" and "Отмена" do to the program's windows, seen in their pixels.
#include "Colors.h"
#include "ProgramSession.h"
#include "Unit2.h"
#include "Unit3.h"

#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyleOption>
#include <QTimer>
#include <QWindow>

namespace {

// A dark system palette, as dark desktop themes have it: light text on dark faces.
QPalette darkPalette()
{
    // Each setColor call without a group sets the role for the active, inactive and disabled
    // groups alike, so a grab shows the same colours whichever window is active.
    QPalette dark;
    // Window and button face share one colour; textReadsOnEveryColour later expects exactly this
    // Button colour behind the captions when no colour has been chosen.
    for (auto role : {QPalette::Window, QPalette::Button})
        dark.setColor(role, QColor(0x31, 0x36, 0x3b));
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        dark.setColor(role, QColor(0xef, 0xf0, 0xf1));
    dark.setColor(QPalette::Base, QColor(0x23, 0x26, 0x29));
    return dark;
}

// Sets the application's palette for a test's span.
struct PaletteForTest {
    // The member below is initialised before this body runs, so it holds the palette from before
    // the change even though it is declared last.
    explicit PaletteForTest(const QPalette &palette) { QApplication::setPalette(palette); }
    // Puts back the saved palette, which also undoes a palette that the test itself set later on.
    ~PaletteForTest() { QApplication::setPalette(before); }
    QPalette before = QApplication::palette();
};

// Where a control draws its caption.
QRect captionArea(QWidget *control)
{
    // A radio button's area leaves out the round indicator, whose pixels would otherwise be
    // counted with the text.
    if (auto *radio = qobject_cast<QRadioButton *>(control)) {
        QStyleOptionButton option;
        // Copies the widget's rectangle, state, font metrics and palette into the option, from
        // which the style works out where the text goes.
        option.initFrom(radio);
        option.text = radio->text();
        return radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
    }
    // For a group box only the title's rectangle counts, not the frame or the children inside it.
    if (auto *group = qobject_cast<QGroupBox *>(control)) {
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.subControls = QStyle::SC_GroupBoxLabel;
        return group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
    }
    // Other controls, here the labels, are taken whole.
    return control->rect();
}

struct Caption {
    QColor background; // the commonest colour of its area
    double contrast;   // the best any pixel has with it: the text's, where a stem is solid
};

// Grabs the caption's area and judges it by its pixels alone, so it notices text drawn in a wrong
// colour even if the palette looks right. The most frequent colour is taken as the background.
// Blended pixels at the edges of letters have less contrast than solid ones, hence the maximum
// over all colours instead of an average. The area must hold at least one pixel.
Caption captionAsDrawn(QWidget *control)
{
    const QImage image = control->grab(captionArea(control)).toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    // Dereferencing a QHash iterator gives the value, so max_element compares the counts, and
    // key() then gives the colour that has the largest one.
    const QRgb commonest = std::max_element(counts.cbegin(), counts.cend()).key();
    // 1 is the contrast ratio of a colour with itself, the lowest there is; a caption drawn in its
    // background's colour stays there.
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = qMax(best, contrastRatio(QColor(it.key()), QColor(commonest)));
    return {QColor(commonest), best};
}

// The order matters: data rows pick a button by its index here, 0 for Белый up to 3 for Жёлтый.
// The list is read from FormOptions on each call, so that window must exist.
QList<QRadioButton *> radioButtons()
{
    return {FormOptions->RadioButton1, FormOptions->RadioButton2, FormOptions->RadioButton3,
            FormOptions->RadioButton4};
}

// Each checked button adds 1, so a result of 1 means exactly one is selected, while 0 or 2 would
// show a broken group.
int selectedCount()
{
    int selected = 0;
    for (QRadioButton *radio : radioButtons())
        selected += radio->isChecked();
    return selected;
}

// Opens the window as a user does, through the main window's button, and waits until it is
// exposed, so that clicks and keys sent next reach a window that is on screen. It returns void
// because QVERIFY leaves a function with a plain return.
void openOptions()
{
    QTest::mouseClick(FormGeneral->ButtonOptions, Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(FormOptions));
}

// A pixel near a control's bottom right corner, inside its frame, away from its text.
QColor pixelInside(const QImage &image, QWidget *window, QWidget *control, int inset = 3)
{
    // The image is a grab of the whole window, so the control's own coordinates are first mapped
    // to the window's. In a control 100 wide and 20 high, an inset of 3 reads its point (97, 17).
    // Widget coordinates index the image directly, which holds at a device pixel ratio of 1.
    return image.pixelColor(control->mapTo(window, QPoint(control->width() - inset, control->height() - inset)));
}

struct Rendered {
    QImage general, options, about;
};

// grab() renders a widget whether or not it is shown, so the Options and About windows can be
// captured while hidden.
Rendered renderAll()
{
    return {FormGeneral->grab().toImage(), FormOptions->grab().toImage(), FormAbout->grab().toImage()};
}

// The window backgrounds and every control that shows the window's colour.
QList<QColor> windowColouredPixels(const Rendered &shot)
{
    // Fixed points on the bare background of the three windows; a control moved over one of them
    // would change what is sampled. The list is always built in the same order, so lists from two
    // renderings can be compared pixel by pixel.
    QList<QColor> pixels = {shot.general.pixelColor(400, 140), shot.options.pixelColor(300, 100),
                            shot.about.pixelColor(245, 8)};
    for (QWidget *label : {FormGeneral->LabelEdit, FormGeneral->LabelOut})
        pixels << pixelInside(shot.general, FormGeneral, label);
    // The element type is spelled out because a label and radio buttons have different pointer
    // types, from which no common type would be deduced.
    for (QWidget *control : std::initializer_list<QWidget *>{FormOptions->Label1, FormOptions->RadioButton1,
                                                             FormOptions->RadioButton4})
        pixels << pixelInside(shot.options, FormOptions, control);
    // The group box draws a frame of its own, so the sample is taken further in than the default
    // inset.
    pixels << pixelInside(shot.options, FormOptions, FormOptions->GroupBox1, 8);
    for (QWidget *label : {FormAbout->LabelInfo, FormAbout->LabelAutor})
        pixels << pixelInside(shot.about, FormAbout, label);
    return pixels;
}

// Buttons' faces and input fields' backgrounds.
QList<QColor> systemColouredPixels(const Rendered &shot)
{
    // Samples 4 pixels from the left edge at half height: past the button's border, and far from a
    // caption in the middle.
    auto face = [](const QImage &image, QWidget *window, QWidget *button) {
        return image.pixelColor(button->mapTo(window, QPoint(4, button->height() / 2)));
    };
    return {face(shot.general, FormGeneral, FormGeneral->ButtonExit),
            face(shot.options, FormOptions, FormOptions->ButtonIzmen),
            face(shot.about, FormAbout, FormAbout->ButtonClose),
            pixelInside(shot.general, FormGeneral, FormGeneral->EditIn),
            pixelInside(shot.options, FormOptions, FormOptions->EditCaption)};
}

} // namespace

// Each test starts its own ProgramSession and then reaches the windows through FormGeneral,
// FormOptions and FormAbout. QtTest runs a slot once for each row that the slot of the same name
// ending in _data adds.
class TestFormOptions : public QObject
{
    Q_OBJECT

private slots:
    void startsHidden();
    void resizingKeepsControlsInPlace();
    void radioGroup();
    void arrowKeysWrapThroughTheColours_data();
    void arrowKeysWrapThroughTheColours();
    void tabOrderVisitsTheSelectedRadioOnly();
    void enterAndEscapeTriggerNoButton();
    void okAppliesTheColour_data();
    void okAppliesTheColour();
    void textReadsOnEveryColour_data();
    void textReadsOnEveryColour();
    void okUntouchedKeepsTheCaption();
    void emptiedCaptionGivesAnEmptyCaption();
    void cancelChangesNothingButKeepsTheChoice();
    void openingAgainResetsNothing();
    void closingTheMainWindowEndsTheProgram();
};

void TestFormOptions::startsHidden()
{
    ProgramSession session;
    // The pointer is checked as well as the visibility: the window has to exist from the start,
    // not be created at its first opening.
    QVERIFY(FormOptions && !FormOptions->isVisible());
    QVERIFY(FormAbout && !FormAbout->isVisible());
    QVERIFY(FormGeneral->isVisible());
}

void TestFormOptions::resizingKeepsControlsInPlace()
{
    ProgramSession session;
    openOptions();
    QList<QRect> before;
    // The search goes down through all levels, so the radio buttons inside the group box are
    // included. Geometry is relative to the parent, which makes before and after comparable.
    const auto controls = FormOptions->findChildren<QWidget *>();
    for (QWidget *control : controls)
        before << control->geometry();
    for (QSize size : {QSize(500, 400), QSize(200, 120)}) {
        FormOptions->resize(size);
        // Proves that the resize took effect; were the size held back by a limit, the geometry
        // checks below would pass without testing anything.
        QCOMPARE(FormOptions->size(), size);
        for (int i = 0; i < controls.size(); ++i)
            QCOMPARE(controls[i]->geometry(), before[i]);
    }
}

void TestFormOptions::radioGroup()
{
    ProgramSession session;
    openOptions();
    QVERIFY(FormOptions->RadioButton4->isChecked());
    QCOMPARE(selectedCount(), 1);
    QCOMPARE(QApplication::focusWidget(), FormOptions->RadioButton4);

    // Going through the list twice, 1 2 3 4 1 2 3 4, starting with the fourth selected, makes
    // every click change the selection, including the step from the last button back to the first.
    for (QRadioButton *radio : radioButtons() + radioButtons()) {
        QTest::mouseClick(radio, Qt::LeftButton);
        QVERIFY(radio->isChecked());
        QCOMPARE(selectedCount(), 1);
        // Only the selected button may accept focus by Tab, so the flag has to move with every
        // click.
        for (QRadioButton *other : radioButtons())
            QCOMPARE(bool(other->focusPolicy() & Qt::TabFocus), other == radio);
    }
    // Arrow keys move the selection within the group as well.
    FormOptions->RadioButton2->click();
    // click() selects without moving the keyboard focus, and the arrow key must start from the
    // focused button.
    FormOptions->RadioButton2->setFocus();
    QTest::keyClick(FormOptions->RadioButton2, Qt::Key_Down);
    QCOMPARE(selectedCount(), 1);
    QVERIFY(FormOptions->RadioButton3->isChecked());
    QVERIFY(FormOptions->RadioButton3->focusPolicy() & Qt::TabFocus);
}

void TestFormOptions::arrowKeysWrapThroughTheColours_data()
{
    QTest::addColumn<int>("from"); // 1 Белый, 2 Красный, 3 Голубой, 4 Жёлтый
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    QTest::newRow("Down") << 2 << int(Qt::Key_Down) << 3;
    QTest::newRow("Up") << 3 << int(Qt::Key_Up) << 2;
    QTest::newRow("Right acts as Down") << 2 << int(Qt::Key_Right) << 3;
    QTest::newRow("Left acts as Up") << 2 << int(Qt::Key_Left) << 1;
    // The group is a ring: the row after the fourth is the first, and the four rows from here on
    // cover both ends with both pairs of keys.
    QTest::newRow("Down on Жёлтый wraps to Белый") << 4 << int(Qt::Key_Down) << 1;
    QTest::newRow("Right on Жёлтый wraps to Белый") << 4 << int(Qt::Key_Right) << 1;
    QTest::newRow("Up on Белый wraps to Жёлтый") << 1 << int(Qt::Key_Up) << 4;
    QTest::newRow("Left on Белый wraps to Жёлтый") << 1 << int(Qt::Key_Left) << 4;
}

void TestFormOptions::arrowKeysWrapThroughTheColours()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    ProgramSession session;
    openOptions();
    // The rows count buttons from 1, the list from 0. For "Down on Жёлтый wraps to Белый", from is
    // 4 and gives index 3, and to is 1 and gives index 0.
    QRadioButton *start = radioButtons().at(from - 1);
    start->click();
    start->setFocus();
    QTest::keyClick(start, Qt::Key(key));
    QRadioButton *selected = radioButtons().at(to - 1);
    QVERIFY(selected->isChecked());
    QCOMPARE(selectedCount(), 1);
    // The focus has to travel with the selection, or the next arrow key would start from the wrong
    // button.
    QCOMPARE(QApplication::focusWidget(), selected);
}

void TestFormOptions::tabOrderVisitsTheSelectedRadioOnly()
{
    ProgramSession session;
    openOptions();
    FormOptions->RadioButton2->click();
    FormOptions->RadioButton2->setFocus();
    // Starting on the second radio button, four Tabs come full circle and a fifth begins again.
    // The other three radio buttons never take a turn because they are not selected.
    const QList<QWidget *> expected = {FormOptions->EditCaption, FormOptions->ButtonClose,
                                       FormOptions->ButtonIzmen, FormOptions->RadioButton2,
                                       FormOptions->EditCaption};
    for (QWidget *next : expected) {
        // The key goes to whichever widget has the focus now, as with a real keyboard; the list
        // names where it should land.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    // One step back from the field crosses the wrap in the other direction and must also find the
    // selected button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), FormOptions->RadioButton2);
}

void TestFormOptions::enterAndEscapeTriggerNoButton()
{
    ProgramSession session;
    openOptions();
    // The spies are attached before the first key, so they count every click signal the six key
    // presses could cause.
    QSignalSpy ok(FormOptions->ButtonIzmen, &QPushButton::clicked);
    QSignalSpy cancel(FormOptions->ButtonClose, &QPushButton::clicked);
    // Neither widget is a button, so a click here could come only from a default or cancel button
    // of the window.
    for (QWidget *focus : std::initializer_list<QWidget *>{FormOptions->RadioButton4, FormOptions->EditCaption}) {
        focus->setFocus();
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
            QTest::keyClick(focus, key);
    }
    QCOMPARE(ok.size(), 0);
    QCOMPARE(cancel.size(), 0);
    // Escape must not hide the window by some other way than its buttons either.
    QVERIFY(FormOptions->isVisible());
}

void TestFormOptions::okAppliesTheColour_data()
{
    // An index into radioButtons(), counted from 0, unlike the numbers in the arrow key rows.
    QTest::addColumn<int>("choice");
    QTest::addColumn<TColor>("colour");
    QTest::addColumn<QColor>("onScreen");
    QTest::newRow("Белый") << 0 << clWhite << QColor(255, 255, 255);
    QTest::newRow("Красный") << 1 << clRed << QColor(255, 0, 0);
    QTest::newRow("Голубой") << 2 << clAqua << QColor(0, 255, 255);
    QTest::newRow("Жёлтый") << 3 << clYellow << QColor(255, 255, 0);
}

void TestFormOptions::okAppliesTheColour()
{
    QFETCH(int, choice);
    QFETCH(TColor, colour);
    QFETCH(QColor, onScreen);
    ProgramSession session;
    // Taken before any colour is applied, as the reference for the parts that must not change.
    const Rendered before = renderAll();
    openOptions();
    QTest::mouseClick(radioButtons()[choice], Qt::LeftButton);
    QTest::mouseClick(FormOptions->ButtonIzmen, Qt::LeftButton);

    QVERIFY(!FormOptions->isVisible());
    // The colour goes to all three windows, including the Options window that was just hidden and
    // the About window that was never opened.
    for (TForm *window : std::initializer_list<TForm *>{FormGeneral, FormOptions, FormAbout})
        QCOMPARE(window->Color(), colour);
    const Rendered after = renderAll();
    for (const QColor &pixel : windowColouredPixels(after))
        QCOMPARE(pixel, onScreen);
    // Buttons and input fields keep the system's colours.
    QCOMPARE(systemColouredPixels(after), systemColouredPixels(before));
    // The caption typed in Options belongs to the main window only; these two keep their own.
    QCOMPARE(QString::fromStdU16String(FormOptions->Caption()), QStringLiteral("Опции"));
    QCOMPARE(QString::fromStdU16String(FormAbout->Caption()), QStringLiteral("О программе"));
}

// Under a dark system palette, text over each colour stays readable; under the
// usual light one it is the system's black.
void TestFormOptions::textReadsOnEveryColour_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("choice"); // -1: the system's button face, as at start
    QTest::addColumn<bool>("switchedWhileRunning"); // the dark palette comes while the program runs
    const char *names[] = {"Белый", "Красный", "Голубой", "Жёлтый"};
    // Both palettes with each of four colours give eight rows; the three after them cover the
    // button face and a switch of palette during the run.
    for (const bool dark : {true, false})
        for (int choice = 0; choice < 4; ++choice)
            QTest::addRow("%s palette, %s", dark ? "dark" : "light", names[choice]) << dark << choice << false;
    QTest::newRow("dark palette, button face") << true << -1 << false;
    QTest::newRow("dark palette chosen while running, button face") << true << -1 << true;
    QTest::newRow("dark palette chosen while running, Белый") << true << 0 << true;
}

void TestFormOptions::textReadsOnEveryColour()
{
    QFETCH(bool, dark);
    QFETCH(int, choice);
    QFETCH(bool, switchedWhileRunning);
    // Declared before the session, so the program starts under this palette, and the old one
    // returns only after the session has ended. In rows that switch later it starts with the
    // current palette.
    const PaletteForTest palette(dark && !switchedWhileRunning ? darkPalette() : QApplication::palette());
    ProgramSession session;
    // A choice of -1 skips the Options window, which leaves the main window in the colour it
    // started with.
    if (choice >= 0) {
        openOptions();
        QTest::mouseClick(radioButtons()[choice], Qt::LeftButton);
        QTest::mouseClick(FormOptions->ButtonIzmen, Qt::LeftButton);
    }
    if (switchedWhileRunning)
        QApplication::setPalette(darkPalette());

    // Read after a possible switch, so a system colour is resolved against the palette now in
    // force.
    const QColor background = toQColor(FormGeneral->Color());
    if (choice < 0)
        QCOMPARE(background, darkPalette().color(QPalette::Button)); // the system's face follows the theme
    // These cover the three kinds of area captionArea knows, label, title and radio button, and
    // all three windows.
    for (QWidget *control : std::initializer_list<QWidget *>{FormGeneral->LabelOut, FormOptions->GroupBox1,
                                                              FormOptions->RadioButton1, FormAbout->LabelInfo}) {
        const Caption caption = captionAsDrawn(control);
        QCOMPARE(caption.background, background);
        // On failure the message names the control and its measured contrast, as one row checks
        // four of them.
        QVERIFY2(caption.contrast >= 4.5,
                 qPrintable(QStringLiteral("%1: contrast %2").arg(control->objectName()).arg(caption.contrast)));
        if (!dark)
            QCOMPARE(control->palette().color(QPalette::WindowText), QColor(Qt::black));
    }
}

void TestFormOptions::okUntouchedKeepsTheCaption()
{
    ProgramSession session;
    openOptions();
    QTest::mouseClick(FormOptions->ButtonIzmen, Qt::LeftButton);
    // The field starts with the main window's caption, so applying it unedited changes nothing,
    // while the colour becomes that of the preselected fourth button.
    QCOMPARE(QString::fromStdU16String(FormGeneral->Caption()), QStringLiteral("Форма 1"));
    QCOMPARE(FormGeneral->Color(), clYellow);
    // Pins the number itself, not just the constant's name: red is the lowest byte, then green,
    // then blue, so yellow has its two low bytes full.
    QCOMPARE(static_cast<std::uint32_t>(FormGeneral->Color()), 0x0000FFFFu);
    QCOMPARE(FormGeneral->grab().toImage().pixelColor(400, 140), QColor(255, 255, 0));
}

void TestFormOptions::emptiedCaptionGivesAnEmptyCaption()
{
    ProgramSession session;
    openOptions();
    FormOptions->EditCaption->setFocus();
    // Emptied with keys, the way a user would do it, instead of by setText.
    QTest::keySequence(FormOptions->EditCaption, QKeySequence::SelectAll);
    QTest::keyClick(FormOptions->EditCaption, Qt::Key_Delete);
    QCOMPARE(QString::fromStdU16String(FormGeneral->Caption()), QStringLiteral("Форма 1")); // nothing before Ок
    QTest::mouseClick(FormOptions->ButtonIzmen, Qt::LeftButton);
    QCOMPARE(QString::fromStdU16String(FormGeneral->Caption()), QString());

    // Taken exactly as typed, spaces included.
    openOptions();
    // The field was left empty above and reopening does not refill it, so the typed text is all it
    // holds.
    typeText(FormOptions->EditCaption, QStringLiteral("  Моя форма "));
    QTest::mouseClick(FormOptions->ButtonIzmen, Qt::LeftButton);
    QCOMPARE(QString::fromStdU16String(FormGeneral->Caption()), QStringLiteral("  Моя форма "));
}

void TestFormOptions::cancelChangesNothingButKeepsTheChoice()
{
    ProgramSession session;
    const Rendered before = renderAll();
    openOptions();
    QTest::mouseClick(FormOptions->RadioButton3, Qt::LeftButton);
    FormOptions->EditCaption->setText(QStringLiteral("Новая"));
    QTest::mouseClick(FormOptions->ButtonClose, Qt::LeftButton);

    QVERIFY(!FormOptions->isVisible());
    // None of the windows may have taken the third button's colour, not even the one where it was
    // picked.
    for (TForm *window : std::initializer_list<TForm *>{FormGeneral, FormOptions, FormAbout})
        QCOMPARE(window->Color(), clBtnFace);
    QCOMPARE(windowColouredPixels(renderAll()), windowColouredPixels(before));
    QCOMPARE(QString::fromStdU16String(FormGeneral->Caption()), QStringLiteral("Форма 1"));

    // The next showing presents what was left, and a later Ок applies it.
    openOptions();
    QVERIFY(FormOptions->RadioButton3->isChecked());
    QCOMPARE(FormOptions->EditCaption->text(), QStringLiteral("Новая"));
    QTest::mouseClick(FormOptions->ButtonIzmen, Qt::LeftButton);
    // clAqua belongs to the third button, picked before Отмена and not touched since.
    QCOMPARE(FormGeneral->Color(), clAqua);
    QCOMPARE(QString::fromStdU16String(FormGeneral->Caption()), QStringLiteral("Новая"));
}

void TestFormOptions::openingAgainResetsNothing()
{
    ProgramSession session;
    openOptions();
    // Kept to show later that the second click brings back the same window instead of creating
    // another.
    TFormOptions *const window = FormOptions;
    QTest::mouseClick(FormOptions->RadioButton1, Qt::LeftButton);
    FormOptions->EditCaption->setText(QStringLiteral("Черновик"));
    FormGeneral->activateWindow();
    // Activation may arrive through the event loop some time after the request, so the check is
    // repeated until it holds or times out.
    QTRY_COMPARE(QApplication::activeWindow(), FormGeneral); // the main window stays usable
    typeText(FormGeneral->EditIn, QStringLiteral("ок"));
    QCOMPARE(FormGeneral->LabelOut->text(), QStringLiteral("Длина строки=2"));

    QTest::mouseClick(FormGeneral->ButtonOptions, Qt::LeftButton);
    QCOMPARE(FormOptions, window);
    QVERIFY(FormOptions->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), FormOptions); // brought to the front
    QVERIFY(FormOptions->RadioButton1->isChecked());
    QCOMPARE(FormOptions->EditCaption->text(), QStringLiteral("Черновик"));
    // Picking a button and opening again apply nothing; only Ок does.
    QCOMPARE(FormGeneral->Color(), clBtnFace);
}

void TestFormOptions::closingTheMainWindowEndsTheProgram()
{
    ProgramSession session;
    openOptions();
    // Run() does not return until the program ends, so the click is queued beforehand and is
    // delivered once the event loop is running.
    QTimer::singleShot(0, FormGeneral, [] { QTest::mouseClick(FormGeneral->ButtonExit, Qt::LeftButton); });
    // Should the click fail to end the program, leaving with 99 makes the comparison with 0 below
    // fail.
    const Deadline endsTheProgram(qApp, [] { QCoreApplication::exit(99); });
    QCOMPARE(session.application.Run(), 0);
}

// Creates the QApplication the widgets need and runs the test slots. The moc include after it is
// needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestFormOptions)
#include "tst_formoptions.moc"
