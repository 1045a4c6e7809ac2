// Random user sessions on the real windows, checked after every action against
// a small model of what must hold. A failure prints its seed and the shortest
// list of actions that still fails; RANDOM_SESSION_SEED and
// RANDOM_SESSION_ACTIONS replay one session or run a long soak.
#include "Colors.h"
#include "ProgramSession.h"
#include "Unit2.h"
#include "Unit3.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QWindow>

#include "ReferenceCount.h"
#include "RandomSessions.h"

namespace {

// The click gestures need a target, Type needs text and Key needs a key; the close gestures need
// nothing more, since each names its window.
enum class Gesture { ClickMain, ClickOptions, ClickAbout, CloseOptions, CloseAbout, Type, Key };

// A gesture reads just the fields it needs; the others keep their defaults, so a plain Action is
// an unknown key without modifiers.
struct Action {
    Gesture gesture = Gesture::Key;
    // An index into mainTargets() for ClickMain, 0 to 2, or into optionTargets() for ClickOptions,
    // 0 to 6.
    int target = 0; // which control a click goes to
    QString text;   // what a Type gesture types
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;

    // The two name tables must keep the order of mainTargets() and optionTargets(), because the
    // same target indexes both. ClickOptions with target 1 clicks RadioButton2 and is reported as
    // "Красный".
    QString describe() const
    {
        static const char *mainTargets[] = {"Опции", "О программе", "EditIn"};
        static const char *optionTargets[] = {"Белый", "Красный", "Голубой", "Жёлтый", "EditCaption", "Отмена", "Ок"};
        switch (gesture) {
        case Gesture::ClickMain: return QStringLiteral("click main %1").arg(mainTargets[target]);
        case Gesture::ClickOptions: return QStringLiteral("click Опции %1").arg(optionTargets[target]);
        case Gesture::ClickAbout: return QStringLiteral("click О программе Закрыть");
        case Gesture::CloseOptions: return QStringLiteral("close box of Опции");
        case Gesture::CloseAbout: return QStringLiteral("close box of О программе");
        case Gesture::Type: {
            QString units;
            for (QChar unit : text)
                units += QStringLiteral("%1 ").arg(unit.unicode(), 4, 16, QLatin1Char('0'));
            return QStringLiteral("type %1").arg(units.trimmed());
        }
        case Gesture::Key:
            return QStringLiteral("key %1").arg(QKeySequence(key | modifiers).toString());
        }
        return {};
    }
};

// Draws one action: a roll for the gesture, then at most one further draw for its detail. The
// number and order of draws, the thresholds and the tables together decide what a seed means, so
// changing one of them changes what a printed seed replays.
Action randomAction(QRandomGenerator &random)
{
    static const QStringList pieces = {
        QStringLiteral("а"), QStringLiteral("Ж"), QStringLiteral("ё"), QStringLiteral("x"), QStringLiteral(" "),
        QStringLiteral("7"), QStringLiteral("е\u0301"), QStringLiteral("\u0301"), QStringLiteral("👍🏽"),
        QStringLiteral("🇷🇺"), QStringLiteral("中"), QStringLiteral("\u200D"), QStringLiteral("👨‍👩‍👧"),
        QStringLiteral("\uFE0F"), QStringLiteral("\u05D0"), QStringLiteral("\t")};
    struct KeyChoice {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // A repeated entry is drawn more often: Backspace and Ctrl+A each hold 2 of the 24 places.
    static const KeyChoice keys[] = {
        {Qt::Key_Backspace, {}}, {Qt::Key_Backspace, {}}, {Qt::Key_Delete, {}}, {Qt::Key_Left, {}},
        {Qt::Key_Right, {}}, {Qt::Key_Home, {}}, {Qt::Key_End, {}}, {Qt::Key_Left, Qt::ShiftModifier},
        {Qt::Key_Home, Qt::ShiftModifier}, {Qt::Key_A, Qt::ControlModifier}, {Qt::Key_A, Qt::ControlModifier},
        {Qt::Key_X, Qt::ControlModifier}, {Qt::Key_C, Qt::ControlModifier}, {Qt::Key_V, Qt::ControlModifier},
        {Qt::Key_Z, Qt::ControlModifier}, {Qt::Key_Y, Qt::ControlModifier}, {Qt::Key_Tab, {}},
        {Qt::Key_Backtab, Qt::ShiftModifier}, {Qt::Key_Return, {}}, {Qt::Key_Enter, {}}, {Qt::Key_Escape, {}},
        {Qt::Key_Space, {}}, {Qt::Key_Up, {}}, {Qt::Key_Down, {}}};

    Action action;
    const int roll = random.bounded(100);
    // The limits are cumulative over rolls 0 to 99: below 25 types, 25 to 61 sends a key, 62 to 77
    // clicks the main window, 78 to 91 clicks Опции, and the last eight rolls go to the rarer
    // gestures.
    if (roll < 25) {
        action.gesture = Gesture::Type;
        action.text = pieces[random.bounded(int(pieces.size()))];
    } else if (roll < 62) {
        action.gesture = Gesture::Key;
        const KeyChoice &choice = keys[random.bounded(int(std::size(keys)))];
        action.key = choice.key;
        action.modifiers = choice.modifiers;
    } else if (roll < 78) {
        action.gesture = Gesture::ClickMain;
        // The bound must equal the length of mainTargets(), which leaves out ButtonExit so that no
        // click ends the program in mid-session.
        action.target = random.bounded(3);
    } else if (roll < 92) {
        action.gesture = Gesture::ClickOptions;
        // Must equal the length of optionTargets(); a larger bound would index past its end.
        action.target = random.bounded(7);
    } else if (roll < 95) {
        action.gesture = Gesture::ClickAbout;
    } else if (roll < 98) {
        action.gesture = Gesture::CloseOptions;
    } else {
        action.gesture = Gesture::CloseAbout;
    }
    return action;
}

// All actions come from one generator in turn, so with the same seed a smaller count gives the
// beginning of the longer list.
QList<Action> randomActions(quint32 seed, int count)
{
    QRandomGenerator random(seed);
    QList<Action> actions;
    for (int i = 0; i < count; ++i)
        actions << randomAction(random);
    return actions;
}

// What must hold, as far as the actions so far decide it.
struct Model {
    // The starting values must match a freshly started program, since run() checks the windows
    // before the first action. Later the colour and caption change only when ButtonIzmen is
    // pressed.
    TColor applied = clBtnFace;
    QString caption = QStringLiteral("Форма 1");
    bool optionsOpen = false;
    bool aboutOpen = false;
};

// One session: the program started afresh, the actions run one by one.
class Session
{
public:
    // session_ is built before this body runs, so the window pointers read here are those of the
    // new session.
    explicit Session(const QList<Action> &actions)
        : actions_(actions)
    {
        // The clipboard belongs to the application and outlasts a session. Text left there by an
        // earlier one could be pasted by Ctrl+V, and a replay would then differ from the first
        // run.
        QApplication::clipboard()->clear();
        // Kept so that check() can tell whether a window was replaced during the session.
        general_ = FormGeneral;
        options_ = FormOptions;
        about_ = FormAbout;
        // The action that opens О программе does not return until that window closes. A zero
        // timer, started just before the action, fires in the modal window's own event loop and
        // carries on with the list from there.
        continuation_.setSingleShot(true);
        continuation_.setInterval(0);
        QObject::connect(&continuation_, &QTimer::timeout, [this] { runInsideAbout(); });
        watchdog_.setSingleShot(true);
        watchdog_.setInterval(10000);
        // Fires only while an event loop is running, as it is when О программе is open with
        // nothing left to close it. Hiding the window ends that loop, and the blocked action
        // returns.
        QObject::connect(&watchdog_, &QTimer::timeout, [this] {
            fail(QStringLiteral("an action hung or opened О программе unexpectedly"));
            if (FormAbout->IsModal())
                FormAbout->hide();
        });
    }

    ~Session()
    {
        // Should the program have been told to end, run the loop once so that the
        // request is used up and the next session starts clean.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }

    // Runs every action; returns the first broken rule, or nothing.
    QString run()
    {
        if (!session_.exposed)
            return QStringLiteral("the main window was not shown");
        // Checks the starting state too; a failure here leaves failedAt() at -1, as no action has
        // run.
        if (QString broken = check(); !broken.isEmpty())
            return broken;
        // next_ is shared with runInsideAbout(). If action 5 opens О программе and actions 6 to 9
        // run inside it, this loop goes on with action 10.
        while (next_ < actions_.size() && failure_.isEmpty())
            step();
        return failure_;
    }

    // Index of the action that broke a rule, counted from 0, or -1 if none did.
    qsizetype failedAt() const { return failedAt_; }

private:
    // Runs the actions that come while the About window is open, until one closes it.
    void runInsideAbout()
    {
        // click() processes events before it sends the mouse click, so the timer can fire too
        // early; it is then started again.
        if (!FormAbout->IsModal()) { // the click that opens it has not come yet
            continuation_.start();
            return;
        }
        while (next_ < actions_.size() && failure_.isEmpty()) {
            if (!step())
                return; // it closed: back to where it was opened
        }
        // The session ends with it open: close it, so that its opener returns.
        model_.aboutOpen = false;
        // The model is changed first, because the opening step runs check() as soon as the hidden
        // window lets it return.
        FormAbout->hide();
    }

    // Performs the next action and checks the windows; false once the About
    // window closed inside it.
    bool step()
    {
        // Kept in a local because steps nested inside perform() move next_ on.
        const qsizetype index = next_++;
        const Action &action = actions_[index];
        const bool insideAbout = model_.aboutOpen;
        const QString before = blockedState();
        // Must come before perform(): the prediction reads the focus, the radio buttons and the
        // caption field as they are before the action, and the steps nested in perform() are
        // checked against the updated model.
        const bool opensAbout = predict(action);

        if (opensAbout)
            continuation_.start();
        // Each step starts the ten seconds afresh, so nested steps do not use up the time of the
        // action that opened the window.
        watchdog_.start();
        perform(action);
        watchdog_.stop();
        continuation_.stop();

        // For the action that opens О программе, this runs after that window has closed again,
        // with the nested actions already in the model.
        QString broken = check();
        if (broken.isEmpty() && insideAbout && blockedState() != before)
            broken = QStringLiteral("a window behind О программе took input");
        if (!broken.isEmpty())
            fail(broken, index);
        // The opening action itself returns true, as insideAbout was still false when it began.
        return !(insideAbout && !model_.aboutOpen);
    }

    // Only the first failure is kept, since the later ones may just follow from it. Without an
    // index, as from the watchdog, the last action taken is blamed. О программе is hidden so that
    // its loop ends and run() can return.
    void fail(const QString &broken, qsizetype index = -1)
    {
        if (!failure_.isEmpty())
            return;
        failure_ = broken;
        failedAt_ = index < 0 ? next_ - 1 : index;
        if (FormAbout->IsModal())
            FormAbout->hide();
    }

    // Updates the model for what the action must do, judged from the state
    // before it; returns whether it opens the About window.
    bool predict(const Action &action)
    {
        // Shared by clicks and keys. Returns true only when the press opens О программе; controls
        // not named here, such as a radio button or the edit field, leave the model as it is.
        auto press = [this](QWidget *button) {
            if (button == FormGeneral->ButtonOptions && !model_.aboutOpen)
                model_.optionsOpen = true;
            if (button == FormGeneral->ButtonAbout && !model_.aboutOpen) {
                model_.aboutOpen = true;
                return true;
            }
            if (button == FormOptions->ButtonClose && !model_.aboutOpen)
                model_.optionsOpen = false;
            // Takes the values from the controls as they stand before the press. With RadioButton3
            // checked and "x" in the field, the model expects clAqua and the caption "x".
            if (button == FormOptions->ButtonIzmen && !model_.aboutOpen) {
                model_.applied = selectedColour();
                model_.caption = FormOptions->EditCaption->text();
                model_.optionsOpen = false;
            }
            if (button == FormAbout->ButtonClose)
                model_.aboutOpen = false;
            return false;
        };
        switch (action.gesture) {
        case Gesture::ClickMain:
            return press(mainTargets()[action.target]);
        case Gesture::ClickOptions:
            // Agrees with perform(), which skips the click while the window is hidden.
            if (model_.optionsOpen)
                press(optionTargets()[action.target]);
            return false;
        case Gesture::ClickAbout:
            return press(FormAbout->ButtonClose);
        case Gesture::CloseOptions:
            if (!model_.aboutOpen)
                model_.optionsOpen = false;
            return false;
        case Gesture::CloseAbout:
            model_.aboutOpen = false;
            return false;
        // The expected label is worked out in check() from the field's present text, so typing
        // changes nothing in the model.
        case Gesture::Type:
            return false;
        // perform() sends the key to the focus window, so a focused button counts only if it
        // stands in that window.
        case Gesture::Key:
            // Space and Enter press the focused button.
            if (pressesButton(action.key) && QApplication::focusWidget()
                && qobject_cast<QPushButton *>(QApplication::focusWidget())
                && QApplication::focusWidget()->window()->windowHandle() == QGuiApplication::focusWindow())
                return press(QApplication::focusWidget());
            return false;
        }
        return false;
    }

    // Sends input to the windows rather than calling their handlers. Its conditions must match
    // those in predict(), or the model would expect an action that was not carried out. With no
    // focus window, typing and keys do nothing.
    void perform(const Action &action)
    {
        switch (action.gesture) {
        case Gesture::ClickMain:
            click(mainTargets()[action.target]);
            break;
        case Gesture::ClickOptions:
            if (FormOptions->isVisible())
                click(optionTargets()[action.target]);
            break;
        case Gesture::ClickAbout:
            if (FormAbout->isVisible())
                click(FormAbout->ButtonClose);
            break;
        case Gesture::CloseOptions:
            // A window manager's close request; Qt refuses it to a window that
            // О программе blocks, so only an unblocked one gets it here.
            if (FormOptions->isVisible() && !FormAbout->isVisible())
                FormOptions->windowHandle()->close();
            break;
        case Gesture::CloseAbout:
            if (FormAbout->isVisible())
                FormAbout->windowHandle()->close();
            break;
        case Gesture::Type:
            if (QWindow *window = QGuiApplication::focusWindow())
                QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, action.text, Qt::NoModifier);
            break;
        case Gesture::Key:
            // The session goes on: "Закрыть" of the main window is not pressed.
            if (pressesButton(action.key) && QApplication::focusWidget() == FormGeneral->ButtonExit)
                break;
            if (QWindow *window = QGuiApplication::focusWindow())
                QTest::keyClick(window, action.key, action.modifiers);
            break;
        }
    }

    // Used by predict() and perform() alike, so that both agree on which keys press a button.
    static bool pressesButton(int key)
    {
        return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    }

    // A click through the window system; as a click-to-focus window manager
    // does, it activates the window first, unless a modal window blocks it.
    static void click(QWidget *control)
    {
        QWidget *window = control->window();
        if (!FormAbout->isVisible() || window == FormAbout) {
            // Events are processed so that the activation takes effect before the click is sent.
            window->activateWindow();
            QCoreApplication::processEvents();
        }
        // Aims at the control's centre: for a 97 × 25 button that is (48, 12) in its own
        // coordinates. mapTo() then adds the offsets of the parents in between, as for a radio
        // button inside its group.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          control->mapTo(window, QPoint(control->width() / 2, control->height() / 2)));
    }

    static QList<QWidget *> mainTargets()
    {
        return {FormGeneral->ButtonOptions, FormGeneral->ButtonAbout, FormGeneral->EditIn};
    }
    static QList<QWidget *> optionTargets()
    {
        return {FormOptions->RadioButton1, FormOptions->RadioButton2, FormOptions->RadioButton3,
                FormOptions->RadioButton4, FormOptions->EditCaption,  FormOptions->ButtonClose,
                FormOptions->ButtonIzmen};
    }
    static QList<QRadioButton *> radios()
    {
        return {FormOptions->RadioButton1, FormOptions->RadioButton2, FormOptions->RadioButton3,
                FormOptions->RadioButton4};
    }
    static TColor selectedColour()
    {
        // In the order of radios(): the third button checked, i = 2, gives clAqua.
        const TColor colours[] = {clWhite, clRed, clAqua, clYellow};
        for (int i = 0; i < 4; ++i)
            if (radios()[i]->isChecked())
                return colours[i];
        return clBtnFace;
    }

    // What the windows behind the About window hold.
    static QString blockedState()
    {
        QString radio;
        for (QRadioButton *button : radios())
            radio += button->isChecked() ? '1' : '0';
        // The separator keeps the two texts apart: without it, "ab" and "c" would read the same as
        // "a" and "bc".
        return FormGeneral->EditIn->text() + u'\x1F' + FormOptions->EditCaption->text() + u'\x1F' + radio
               + (FormOptions->isVisible() ? "shown" : "hidden");
    }

    // Returns the first broken rule, or an empty string. The label and the radio buttons are
    // judged from the controls alone, the rest against the model or the pointers kept at the
    // start.
    QString check() const
    {
        const QString expectedLabel = QStringLiteral("Длина строки=")
                                      + QString::number(referenceCount(FormGeneral->EditIn->text()));
        if (FormGeneral->LabelOut->text() != expectedLabel)
            return QStringLiteral("label reads \"%1\", the field holds %2 characters")
                .arg(FormGeneral->LabelOut->text()).arg(referenceCount(FormGeneral->EditIn->text()));
        int selected = 0;
        for (QRadioButton *button : radios())
            selected += button->isChecked();
        if (selected != 1)
            return QStringLiteral("%1 radio buttons are selected").arg(selected);
        for (const TForm *window : std::initializer_list<const TForm *>{FormGeneral, FormOptions, FormAbout}) {
            // The applied colour must reach all three windows, hidden ones included, both as the
            // property and in the palette they are drawn with.
            if (window->Color() != model_.applied)
                return QStringLiteral("%1 has colour %2, not %3")
                    .arg(window->objectName()).arg(uint(window->Color()), 8, 16, QLatin1Char('0'))
                    .arg(uint(model_.applied), 8, 16, QLatin1Char('0'));
            if (window->palette().color(QPalette::Window) != toQColor(model_.applied))
                return QStringLiteral("%1 does not show its colour").arg(window->objectName());
        }
        if (QString::fromStdU16String(FormGeneral->Caption()) != model_.caption)
            return QStringLiteral("main caption is \"%1\", not \"%2\"").arg(QString::fromStdU16String(FormGeneral->Caption()), model_.caption);
        if (FormGeneral != general_ || FormOptions != options_ || FormAbout != about_)
            return QStringLiteral("a window was re-created");
        if (!FormGeneral->isVisible())
            return QStringLiteral("the main window is hidden");
        if (FormOptions->isVisible() != model_.optionsOpen)
            return QStringLiteral("Опции is %1").arg(FormOptions->isVisible() ? "shown" : "hidden");
        // Both must agree with the model: a window that is visible but not modal would let input
        // through to those behind it.
        if (FormAbout->isVisible() != model_.aboutOpen || FormAbout->IsModal() != model_.aboutOpen)
            return QStringLiteral("О программе is %1").arg(FormAbout->isVisible() ? "shown" : "hidden");
        return {};
    }

    // Declared first, so it is built before the other members and destroyed after them.
    ProgramSession session_;
    QList<Action> actions_;
    qsizetype next_ = 0;
    Model model_;
    QString failure_;
    qsizetype failedAt_ = -1;
    QTimer continuation_;
    QTimer watchdog_;
    TFormGeneral *general_ = nullptr;
    TFormOptions *options_ = nullptr;
    TFormAbout *about_ = nullptr;
};

} // namespace

class TestRandomSession : public QObject
{
    Q_OBJECT

private slots:
    void sessionKeepsItsRules_data();
    void sessionKeepsItsRules();
};

void TestRandomSession::sessionKeepsItsRules_data()
{
    // The rows must supply the columns "seed" and "count" that the test fetches.
    addSessionRows("RANDOM_SESSION_SEED", "RANDOM_SESSION_ACTIONS", 1500, 20);
}

void TestRandomSession::sessionKeepsItsRules()
{
    QFETCH(quint32, seed);
    QFETCH(int, count);
    const QList<Action> actions = randomActions(seed, count);
    Session session(actions);
    const QString broken = session.run();
    if (broken.isEmpty())
        return;

    // Actions after the failing one did not run and are cut off. With failedAt() 41 the first 42
    // remain; with -1 the list is empty.
    const QList<Action> failing = actions.mid(0, session.failedAt() + 1);
    // Each trial runs in a new Session, and any broken rule counts as a failure, not just the one
    // first seen.
    const QList<Action> shortest =
        shrink(failing, [](const QList<Action> &shorter) { return !Session(shorter).run().isEmpty(); });
    // The action is numbered from 1 here. The replay line gives the full count, so that the same
    // list is drawn again from the seed.
    QString report = QStringLiteral("seed %1, action %2: %3\nreplay: RANDOM_SESSION_SEED=%1 RANDOM_SESSION_ACTIONS=%4\n"
                                    "shortest failing list (%5 actions):")
                         .arg(seed).arg(session.failedAt() + 1).arg(broken).arg(count).arg(shortest.size());
    for (const Action &action : shortest)
        report += "\n  " + action.describe();
    // The shortest list may break another rule than the full one, so it is run once more to report
    // its own.
    report += "\n  -> " + Session(shortest).run();
    QFAIL(qPrintable(report));
}

QTEST_MAIN(TestRandomSession)
#include "tst_randomsession.moc"
