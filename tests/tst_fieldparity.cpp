// The program's field against the toolkit's own, driven by the same events:
// random sessions of keys, clicks, drags, input method commits and clipboard
// actions, compared after every action, but where the toolkit is known to
// do otherwise (a table of those differences, with the versions that have
// them); and short texts drawn by both, compared pixel for pixel. A failure prints its seed and the shortest list
// of actions that still fails; FIELD_PARITY_SEED and FIELD_PARITY_ACTIONS
// replay one session or run a long soak. Run on the offscreen platform and
// on a real X server, whose desktop keys differ (Windows's keys offscreen).
#include "MouseDrag.h"
#include "ShownText.h"
#include "RandomSessions.h"
#include "TEdit.h"
#include "TForm.h"
#include "TextKinds.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTest>

namespace {

enum class Gesture { Type, Key, Commit, Compose, Copied, Click, DoubleClick, Drag, Long };

struct Action {
    Gesture gesture = Gesture::Key;
    QString text;
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;
    int x = 0, toX = 0;          // where a click or drag starts and ends
    int replaceStart = 0, replaceLength = 0;

    QString describe() const
    {
        QString units;
        for (QChar unit : text.left(12))
            units += QStringLiteral("%1 ").arg(unit.unicode(), 4, 16, QLatin1Char('0'));
        if (text.size() > 12)
            units += QStringLiteral("... (%1 units)").arg(text.size());
        units = units.trimmed();
        const QString mods = QKeySequence(modifiers | Qt::Key_A).toString().chopped(1);
        switch (gesture) {
        case Gesture::Type: return QStringLiteral("type %1").arg(units);
        case Gesture::Key: return QStringLiteral("key %1").arg(QKeySequence(key | modifiers).toString());
        case Gesture::Commit:
            return QStringLiteral("input method commits %1 replacing %2+%3").arg(units).arg(replaceStart).arg(replaceLength);
        case Gesture::Compose: return QStringLiteral("input method composes %1, then commits it").arg(units);
        case Gesture::Copied: return QStringLiteral("clipboard holds %1").arg(units);
        case Gesture::Click: return QStringLiteral("%1click at %2").arg(mods).arg(x);
        case Gesture::DoubleClick: return QStringLiteral("double-click at %1").arg(x);
        case Gesture::Drag: return QStringLiteral("drag from %1 to %2").arg(x).arg(toX);
        case Gesture::Long: return QStringLiteral("paste a long text %1").arg(units);
        }
        return {};
    }
};

const QStringList &pieces()
{
    static const QStringList pieces = {
        QStringLiteral("а"), QStringLiteral("Ж"), QStringLiteral("x"), QStringLiteral(" "), QStringLiteral("  "),
        QStringLiteral("7"), QStringLiteral("е\u0301"), QStringLiteral("\u0301"), QStringLiteral("👍🏽"),
        QStringLiteral("🇷🇺"), QStringLiteral("中"), QStringLiteral("\u200D"), QStringLiteral("👨‍👩‍👧"),
        QStringLiteral("."), QStringLiteral(", "), QStringLiteral("-"), QStringLiteral("\t"), QStringLiteral("ёж "),
        QStringLiteral("Hello "), QStringLiteral("\u05D0"), QStringLiteral("שלום "), QStringLiteral("("),
        QStringLiteral(")"), QStringLiteral("]"), QStringLiteral("👩🏽‍⚕️"), QStringLiteral("☝🏻"),
        // Isolates, an embedding and an override, opened and closed.
        QStringLiteral("\u2067"), QStringLiteral("\u2066"), QStringLiteral("\u2068"), QStringLiteral("\u2069"),
        QStringLiteral("\u2069 "), QStringLiteral("\u202B"), QStringLiteral("\u202D"), QStringLiteral("\u202C")};
    return pieces;
}

// A long line of words of every kind, so that the view scrolls and the text
// is laid out in many pieces; or a long stretch of one kind of text, or of
// the end of the emoji text, whose emoji the fonts draw as several glyphs.
QString longText(QRandomGenerator &random)
{
    if (random.bounded(2)) {
        const QList<TextKind> &kinds = textKinds();
        const int kind = random.bounded(int(kinds.size()) + 1);
        const int units = random.bounded(200, 1200);
        if (kind < kinds.size())
            return kinds[kind].make(units);
        static const QString emoji = textOfKind("emoji", 32766);
        return emoji.sliced(wholeCharacterStart(emoji, emoji.size() - units));
    }
    static const QStringList words = {QStringLiteral("привет "), QStringLiteral("Hello, "), QStringLiteral("👍🏽 "),
                                      QStringLiteral("中文字 "), QStringLiteral("e\u0301t\u00E9 "),
                                      QStringLiteral("AVATAR "), QStringLiteral("naïve "), QStringLiteral("🇷🇺🇷🇺")};
    QString text;
    const int count = random.bounded(20, 120);
    for (int i = 0; i < count; ++i)
        text += words[random.bounded(int(words.size()))];
    return text;
}

Action randomAction(QRandomGenerator &random, int width)
{
    struct KeyChoice {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
    static const KeyChoice keys[] = {
        {Qt::Key_Backspace, {}}, {Qt::Key_Backspace, {}}, {Qt::Key_Delete, {}}, {Qt::Key_Left, {}},
        {Qt::Key_Right, {}}, {Qt::Key_Left, {}}, {Qt::Key_Right, {}}, {Qt::Key_Home, {}}, {Qt::Key_End, {}},
        {Qt::Key_Left, shift}, {Qt::Key_Right, shift}, {Qt::Key_Home, shift}, {Qt::Key_End, shift},
        {Qt::Key_Left, ctrl}, {Qt::Key_Right, ctrl}, {Qt::Key_Left, ctrl | shift}, {Qt::Key_Right, ctrl | shift},
        {Qt::Key_Backspace, ctrl}, {Qt::Key_Delete, ctrl}, {Qt::Key_A, ctrl}, {Qt::Key_X, ctrl},
        {Qt::Key_C, ctrl}, {Qt::Key_V, ctrl}, {Qt::Key_Z, ctrl}, {Qt::Key_Z, ctrl}, {Qt::Key_Z, ctrl | shift},
        {Qt::Key_Y, ctrl}, {Qt::Key_Insert, shift}, {Qt::Key_Insert, ctrl}, {Qt::Key_Delete, shift},
        {Qt::Key_K, ctrl}, {Qt::Key_U, ctrl}, {Qt::Key_Return, {}}, {Qt::Key_Up, {}}, {Qt::Key_Down, {}},
        {Qt::Key_Space, {}}, {Qt::Key_Escape, {}}};
    Action action;
    const QStringList &texts = pieces();
    const int roll = random.bounded(100);
    if (roll < 28) {
        action.gesture = Gesture::Type;
        action.text = texts[random.bounded(int(texts.size()))];
    } else if (roll < 63) {
        action.gesture = Gesture::Key;
        const KeyChoice &choice = keys[random.bounded(int(std::size(keys)))];
        action.key = choice.key;
        action.modifiers = choice.modifiers;
    } else if (roll < 69) {
        action.gesture = Gesture::Commit;
        action.text = texts[random.bounded(int(texts.size()))];
        if (random.bounded(3) == 0) {
            action.replaceStart = -random.bounded(3);
            action.replaceLength = random.bounded(3);
        }
    } else if (roll < 72) {
        action.gesture = Gesture::Compose;
        action.text = texts[random.bounded(int(texts.size()))];
    } else if (roll < 77) {
        action.gesture = Gesture::Copied;
        action.text = texts[random.bounded(int(texts.size()))] + texts[random.bounded(int(texts.size()))];
    } else if (roll < 86) {
        action.gesture = Gesture::Click;
        action.x = random.bounded(-4, width + 4);
        if (random.bounded(4) == 0)
            action.modifiers = Qt::ShiftModifier;
    } else if (roll < 90) {
        action.gesture = Gesture::DoubleClick;
        action.x = random.bounded(0, width);
    } else if (roll < 96) {
        action.gesture = Gesture::Drag;
        action.x = random.bounded(0, width);
        action.toX = random.bounded(-20, width + 20);
    } else {
        action.gesture = Gesture::Long;
        action.text = longText(random);
    }
    return action;
}

QList<Action> randomActions(quint32 seed, int count, int width)
{
    QRandomGenerator random(seed);
    QList<Action> actions;
    for (int i = 0; i < count; ++i)
        actions << randomAction(random, width);
    return actions;
}

// A field in a window of its own, as the program's main window holds it.
template <class Field>
struct Stage {
    Stage()
    {
        window.setFont(TForm::defaultFont());
        window.resize(409, 120);
        field.setGeometry(16, 80, 377, 21);
        window.show();
        // Only a window on the screen paints, and the view is placed as it paints.
        exposed = QTest::qWaitForWindowExposed(&window);
    }
    bool exposed = false;
    QWidget window;
    Field field{&window};
    QSignalSpy changes{&field, &Field::textChanged};
    QSignalSpy edits{&field, &Field::textEdited};
    QSignalSpy selections{&field, &Field::selectionChanged};
};

// Lets a field do what it does while idle: ours shapes the rest of a long
// change in slices of a zero timer, a few milliseconds in all for the
// longest texts of a session, before the user's next action; the first
// time a text's colour emoji are met, longer. Waited for as long as it
// takes, up to half a minute, however slow the build.
void settle(QWidget &field)
{
    const auto shaping = [&] {
        QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        const auto timers = dispatcher->timersForObject(&field);
#else
        const auto timers = dispatcher->registeredTimers(&field);
#endif
        return std::any_of(timers.begin(), timers.end(),
                           [](const auto &timer) { return timer.interval == decltype(timer.interval){}; });
    };
    QElapsedTimer waited;
    waited.start();
    while (shaping() && waited.elapsed() < 30000)
        QCoreApplication::processEvents();
}

template <class Field>
void perform(Field &field, const Action &action)
{
    const int y = field.height() / 2;
    switch (action.gesture) {
    case Gesture::Type:
        QTest::sendKeyEvent(QTest::Click, &field, Qt::Key_unknown, action.text, Qt::NoModifier);
        break;
    case Gesture::Key:
        QTest::keyClick(&field, action.key, action.modifiers);
        break;
    case Gesture::Commit: {
        QInputMethodEvent commit;
        commit.setCommitString(action.text, action.replaceStart, action.replaceLength);
        QApplication::sendEvent(&field, &commit);
        break;
    }
    case Gesture::Compose: {
        QList<QInputMethodEvent::Attribute> attributes;
        attributes << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, int(action.text.size()), 1);
        QTextCharFormat underlined;
        underlined.setFontUnderline(true);
        attributes << QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, 0, int(action.text.size()),
                                                   underlined);
        QInputMethodEvent compose(action.text, attributes);
        QApplication::sendEvent(&field, &compose);
        field.repaint();
        QInputMethodEvent commit;
        commit.setCommitString(action.text);
        QApplication::sendEvent(&field, &commit);
        break;
    }
    case Gesture::Copied:
        break; // the clipboard is shared; it is set once for both
    case Gesture::Click:
        QTest::mouseClick(&field, Qt::LeftButton, action.modifiers, QPoint(action.x, y));
        break;
    case Gesture::DoubleClick:
        QTest::mouseDClick(&field, Qt::LeftButton, {}, QPoint(action.x, y));
        break;
    case Gesture::Drag: {
        dragWithMouse(field, QPoint(action.x, y), QPoint(action.toX, y));
        break;
    }
    case Gesture::Long:
        field.setSelection(0, int(field.text().size()));
        field.insert(action.text);
        break;
    }
    // The view scrolls as it paints: both paint after every action, as
    // both would on the screen.
    field.repaint();
    settle(field);
}

// What lies where in the view, across it: the view is placed alike.
template <class Field>
QList<int> positionsAcross(Field &field)
{
    QList<int> positions;
    for (int x = 0; x < field.width(); x += 25)
        positions << field.cursorPositionAt(QPoint(x, field.height() / 2));
    return positions;
}

// Over a mark at the view's edge the toolkit can answer a point with a
// position far past it, out of order with the positions beside it in a line
// that runs left to right; ours answers the nearest. Those points are not
// compared.
QList<bool> astrayPositions(QLineEdit &toolkits)
{
    const QString text = toolkits.text();
    const bool rightToLeft = std::any_of(text.begin(), text.end(), [](QChar unit) {
        return unit.direction() == QChar::DirR || unit.direction() == QChar::DirAL;
    });
    const QList<int> positions = positionsAcross(toolkits);
    QList<bool> astray(positions.size(), false);
    for (qsizetype i = 0; i < positions.size() && !rightToLeft; ++i)
        astray[i] = (i > 0 && positions[i] < positions[i - 1])
                    || (i + 1 < positions.size() && positions[i] > positions[i + 1]);
    return astray;
}

template <class Field>
QString describe(Stage<Field> &stage, const QList<bool> &astray)
{
    Field &field = stage.field; // the toolkit's cursorPositionAt() is not const
    // Where the input method is told the cursor is: the toolkit's own
    // cursorRect() is not public.
    const QRect cursor = field.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QList<int> positions = positionsAcross(field);
    QStringList shownAt;
    for (qsizetype i = 0; i < positions.size(); ++i)
        shownAt << (astray.value(i) ? QStringLiteral("?") : QString::number(positions[i]));
    // The text's start, and a hash of all of it, so that a difference far
    // into a long text shows at once.
    return QStringLiteral("text %1 (%2 units, hash %16), cursor %3, selection %4+%5, undo %6 redo %7, "
                          "signals: %8 changes %9 edits %10 selections, cursor rectangle %11,%12 %13x%14, "
                          "positions across the view %15")
        .arg(field.text().left(40)).arg(field.text().size()).arg(field.cursorPosition())
        .arg(field.selectionStart()).arg(field.selectedText().size())
        .arg(field.isUndoAvailable()).arg(field.isRedoAvailable())
        .arg(stage.changes.size()).arg(stage.edits.size()).arg(stage.selections.size())
        .arg(cursor.x()).arg(cursor.y()).arg(cursor.width()).arg(cursor.height()).arg(shownAt.join(u' '))
        .arg(qHash(field.text()), 0, 16);
}

bool isKey(const Action &action, std::initializer_list<QKeyCombination> keys)
{
    return action.gesture == Gesture::Key
           && std::find(keys.begin(), keys.end(), QKeyCombination(action.modifiers, action.key)) != keys.end();
}

bool isRedo(const Action &action)
{
    return isKey(action, {Qt::ControlModifier | Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z});
}

bool insideCharacter(const QString &text, int position)
{
    return position > 0 && position < text.size() && nextCharacter(text, previousCharacter(text, position)) != position;
}

bool beforeQt68()
{
    return QLibraryInfo::version() < QVersionNumber(6, 8);
}

bool everyVersion()
{
    return true;
}

// Whether the toolkit's line answers `point` with the place between whole
// characters nearest it, as ours shows the same line. Ours finds the
// nearest by 64ths of a pixel and the places are seen here at whole pixels:
// a place seen as near as the answer may be the nearer one, so the answer
// is the nearest only where every other place is seen farther.
bool answersNearest(QLineEdit &toolkits, TEdit &ours, QPoint point)
{
    const QString text = ours.text();
    const auto xOf = [&](int position) {
        const QRect rect = ours.cursorRectAt(position);
        return (rect.left() + rect.right() + 1) / 2;
    };
    const int answer = toolkits.cursorPositionAt(point);
    if (insideCharacter(text, answer))
        return false;
    const int distance = std::abs(xOf(answer) - point.x());
    for (int boundary = 0;; boundary = nextCharacter(text, boundary)) {
        if (boundary != answer && std::abs(xOf(boundary) - point.x()) <= distance)
            return false;
        if (boundary == text.size())
            return true;
    }
}

// How things stood before an action, when both fields agreed.
struct Before
{
    bool selected = false;      // the toolkit's field had a selection
    bool pointsAstray = false;  // its line answers a point of the click or drag with another place than the nearest
    qsizetype units = 0;        // the toolkit's text's
};

// Where the toolkit's field is known to do otherwise than ours, and on which
// of its versions. Where one shows, both fields start afresh from our
// field's text and selection, and the session goes on; where it leaves the
// toolkit's field otherwise than ours unseen, even where both look alike.
struct KnownDifference
{
    const char *what;
    bool (*onThisVersion)();
    // Whether it shows in what the action did to the toolkit's field, given
    // how things stood before it.
    bool (*shows)(const Action &action, QLineEdit &toolkits, const Before &before);
    bool unseen = false; // where it shows, the fields may differ though they look alike
};

const KnownDifference knownDifferences[] = {
    {"before Qt 6.8, Ctrl+Backspace and Ctrl+Delete with a selection stretch it by a word, then delete it",
     beforeQt68,
     [](const Action &action, QLineEdit &, const Before &before) {
         return before.selected
                && isKey(action, {Qt::ControlModifier | Qt::Key_Backspace, Qt::ControlModifier | Qt::Key_Delete});
     }},
    {"the toolkit's cursor or anchor can come to rest inside a character: a word step onto a mark after a "
     "space, an input method's text committed into a character",
     everyVersion,
     [](const Action &, QLineEdit &toolkits, const Before &) {
         const QString text = toolkits.text();
         return insideCharacter(text, toolkits.cursorPosition())
                || (toolkits.hasSelectedText()
                    && (insideCharacter(text, toolkits.selectionStart())
                        || insideCharacter(text, toolkits.selectionEnd())));
     }},
    {"after a redo the toolkit's cursor stands where the step after it would start, at times past the text's end",
     everyVersion,
     [](const Action &action, QLineEdit &, const Before &) {
         return isRedo(action);
     }},
    {"a redo that takes out one unit selected with the cursor at its start leaves the toolkit's anchor before the "
     "text's start, a selection it shows once there is text (so that the redo itself differs); in a field the redo "
     "left empty, unseen: there a move tells of a selection change, typing selects what it types, and the undo "
     "after takes that out too",
     everyVersion,
     [](const Action &action, QLineEdit &toolkits, const Before &before) {
         return isRedo(action) && before.units == 1 && toolkits.text().isEmpty();
     },
     true},
    {"an input method's text committed between the halves of a surrogate pair splits it in the toolkit's field",
     everyVersion,
     [](const Action &action, QLineEdit &toolkits, const Before &) {
         const QString text = toolkits.text();
         return action.gesture == Gesture::Commit && !QStringView(text).isValidUtf16();
     }},
    {"a paste of an empty clipboard takes the selection out in the toolkit's field; ours keeps it, as any paste "
     "that brings nothing",
     everyVersion,
     [](const Action &action, QLineEdit &, const Before &before) {
         return before.selected && QApplication::clipboard()->text().isEmpty()
                && isKey(action, {Qt::ControlModifier | Qt::Key_V, Qt::ShiftModifier | Qt::Key_Insert});
     }},
    {"an input method's replacement that reaches past the text's end leaves the toolkit's field with a selection",
     everyVersion,
     [](const Action &action, QLineEdit &toolkits, const Before &) {
         return action.gesture == Gesture::Commit && action.replaceLength > 0 && toolkits.hasSelectedText();
     }},
    {"over a character the fonts draw as several glyphs, a click or a drag puts the toolkit's cursor where its "
     "line answers the point, inside the character or past it; ours goes to the place nearest the point",
     everyVersion,
     [](const Action &, QLineEdit &, const Before &before) { return before.pointsAstray; }},
};

// One that shows after `action`, where the fields differ, or else one that
// leaves them differing unseen.
const KnownDifference *knownDifference(const Action &action, QLineEdit &toolkits, const Before &before, bool alike)
{
    for (const KnownDifference &difference : knownDifferences)
        if ((difference.unseen || !alike) && difference.onThisVersion() && difference.shows(action, toolkits, before))
            return &difference;
    return nullptr;
}

// Both fields afresh with our field's text, cursor and selection; the
// history goes in both alike.
void startAfresh(Stage<TEdit> &ours, Stage<QLineEdit> &toolkits)
{
    const QString text = ours.field.text();
    // Typing can leave our cursor inside a character; set anew, it goes to the character's start.
    const int cursor = wholeCharacterStart(text, ours.field.cursorPosition());
    const int start = ours.field.selectionStart(), length = int(ours.field.selectedText().size());
    const auto restage = [&](auto &stage) {
        // From the line's start, so that both views scroll alike.
        stage.field.setText(text);
        stage.field.setCursorPosition(0);
        stage.field.repaint();
        if (length == 0)
            stage.field.setCursorPosition(cursor);
        else if (cursor == start)
            stage.field.setSelection(start + length, -length);
        else
            stage.field.setSelection(start, length);
        stage.field.repaint();
        stage.changes.clear();
        stage.edits.clear();
        stage.selections.clear();
    };
    restage(ours);
    restage(toolkits);
}

// Runs the actions on both fields; empty if they agree after every one,
// but where a known difference shows, else what differed, and after which action.
QString difference(const QList<Action> &actions, qsizetype *failedAt = nullptr)
{
    QApplication::clipboard()->clear();
    Stage<TEdit> ours;
    Stage<QLineEdit> toolkits;
    if (!ours.exposed || !toolkits.exposed)
        return QStringLiteral("a window was not shown");
    for (qsizetype i = 0; i < actions.size(); ++i) {
        if (actions[i].gesture == Gesture::Copied)
            QApplication::clipboard()->setText(actions[i].text);
        Before before;
        before.selected = toolkits.field.hasSelectedText();
        before.units = toolkits.field.text().size();
        if (actions[i].gesture == Gesture::Click || actions[i].gesture == Gesture::Drag) {
            const int y = toolkits.field.height() / 2;
            before.pointsAstray = !answersNearest(toolkits.field, ours.field, QPoint(actions[i].x, y))
                                  || (actions[i].gesture == Gesture::Drag
                                      && !answersNearest(toolkits.field, ours.field, QPoint(actions[i].toX, y)));
        }
        perform(ours.field, actions[i]);
        perform(toolkits.field, actions[i]);
        QList<bool> astray = astrayPositions(toolkits.field);
        QString mine = describe(ours, astray), theirs = describe(toolkits, astray);
        if (knownDifference(actions[i], toolkits.field, before, mine == theirs)) {
            startAfresh(ours, toolkits);
            astray = astrayPositions(toolkits.field);
            mine = describe(ours, astray);
            theirs = describe(toolkits, astray);
        }
        if (mine != theirs) {
            if (failedAt)
                *failedAt = i;
            return QStringLiteral("\n  ours:    %1\n  toolkit: %2").arg(mine, theirs);
        }
    }
    return {};
}

// Whether our field draws as the toolkit's `expected` picture, once it has
// shaped all its line while idle (waiting up to 2 s); if not, both pictures
// are kept as ours.png and toolkit.png.
bool drawsAs(TEdit &field, const QImage &expected)
{
    QElapsedTimer waited;
    waited.start();
    QImage shot = field.grab().toImage();
    // Until it has shaped all of a long line, which in a slow build takes a while.
    while (shot != expected && waited.elapsed() < 10000) {
        QTest::qWait(10);
        shot = field.grab().toImage();
    }
    if (shot != expected) {
        shot.save(QStringLiteral("ours.png"));
        expected.save(QStringLiteral("toolkit.png"));
    }
    return shot == expected;
}

} // namespace

Q_DECLARE_METATYPE(Action)

class TestFieldParity : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A steady cursor: both fields are drawn with it showing.
        QApplication::setCursorFlashTime(0);
        // A click just after a double click selects all. Both fields keep
        // that time open for the whole session: how long one took to settle
        // in between must not decide whether the other's is over.
        QApplication::setDoubleClickInterval(3600 * 1000);
    }
    void sameAsToolkitField_data();
    void sameAsToolkitField();
    void sameAsToolkitFieldInSession_data();
    void sameAsToolkitFieldInSession();
    void drawsAsToolkitField_data();
    void drawsAsToolkitField();
    void showsCursorMovedWhileHidden_data();
    void showsCursorMovedWhileHidden();
    void keepsViewWhenTextTurnsBidirectional();
    void arrowsWithSelectionAsToolkitField_data();
    void arrowsWithSelectionAsToolkitField();
    void dragsOutOfTheLineAsToolkitField_data();
    void dragsOutOfTheLineAsToolkitField();
    void cutsLineAnewOnEdit_data();
    void cutsLineAnewOnEdit();
    void editShowsAsAWholeRepaint_data();
    void editShowsAsAWholeRepaint();
};

void TestFieldParity::sameAsToolkitField_data()
{
    addSessionRows("FIELD_PARITY_SEED", "FIELD_PARITY_ACTIONS", 400, 16);
}

void TestFieldParity::sameAsToolkitField()
{
    QFETCH(quint32, seed);
    QFETCH(int, count);
    const QList<Action> actions = randomActions(seed, count, 377);
    qsizetype failedAt = -1;
    const QString differs = difference(actions, &failedAt);
    if (differs.isEmpty())
        return;
    const QList<Action> shortest = shrink(actions.mid(0, failedAt + 1), [](const QList<Action> &shorter) {
        return !difference(shorter).isEmpty();
    });
    QString report = QStringLiteral("seed %1, action %2 differs; replay: FIELD_PARITY_SEED=%1 FIELD_PARITY_ACTIONS=%3\n"
                                    "shortest differing list (%4 actions):")
                         .arg(seed).arg(failedAt + 1).arg(count).arg(shortest.size());
    for (const Action &action : shortest)
        report += "\n  " + action.describe();
    const QString shortestDiffers = difference(shortest);
    // A difference that did not show again is reported as it first showed.
    report += shortestDiffers.isEmpty() ? "\n  (not seen again; first seen as:)" + differs : shortestDiffers;
    QFAIL(qPrintable(report));
}

// Sessions that once differed, as their seeds shrank them.
void TestFieldParity::sameAsToolkitFieldInSession_data()
{
    QTest::addColumn<QList<Action>>("actions");
    const auto action = [](Gesture gesture, const QString &text, int x = 0, int toX = 0) {
        Action made;
        made.gesture = gesture;
        made.text = text;
        made.x = x;
        made.toX = toX;
        return made;
    };
    const auto key = [](QKeyCombination combination) {
        Action made;
        made.key = combination.key();
        made.modifiers = combination.keyboardModifiers();
        return made;
    };
    // A Cyrillic word typed before letters with marks: the toolkit answers a
    // point over the first of them with the end of the Latin item it starts,
    // not of the Cyrillic one before it.
    QTest::newRow("a point over a letter with marks after a Cyrillic word")
        << QList<Action>{action(Gesture::Long, textOfKind("marks", 1158)), action(Gesture::Drag, {}, 80, 381),
                         action(Gesture::Click, {}, 3), action(Gesture::Type, QStringLiteral("ёж "))};
    // A one-letter word taken out by Ctrl+Backspace, given back and taken out
    // again: the toolkit's anchor is left before the text's start, unseen in
    // the empty field; the undo after tells of the selection once more, and
    // after a selection and typing takes out what was typed.
    const QKeyCombination undo = Qt::ControlModifier | Qt::Key_Z;
    const QList<Action> redoneWord = {action(Gesture::Type, QStringLiteral("7")),
                                      key(Qt::ControlModifier | Qt::Key_Backspace), key(undo),
                                      action(Gesture::DoubleClick, {}, 288), key(Qt::ControlModifier | Qt::Key_Y)};
    QTest::newRow("a one-letter word taken out by a redo, then undone") << redoneWord + QList<Action>{key(undo)};
    QTest::newRow("a one-letter word taken out by a redo, then typing undone")
        << redoneWord + QList<Action>{key(Qt::ShiftModifier | Qt::Key_Left),
                                      action(Gesture::Type, QStringLiteral("  ")), key(undo)};
    // A word taken out, given back selected, selected by a double click and
    // taken out again: what is typed then is a step of its own.
    QTest::newRow("a word taken out by a redo after a double click, then typing undone")
        << QList<Action>{action(Gesture::Type, QStringLiteral("7")), action(Gesture::Type, QStringLiteral("7")),
                         key(Qt::ControlModifier | Qt::Key_Backspace), key(undo), action(Gesture::DoubleClick, {}, 288),
                         key(Qt::ControlModifier | Qt::Key_Y), action(Gesture::Type, QStringLiteral("  ")), key(undo)};
    // A flag with an acute, then a Chinese letter, typed while the line holds
    // no Hebrew, which is typed before them later: the toolkit's line holds
    // the flag in the run of the Hebrew before it, and answers a point over
    // the letter's left half with the place before the letter.
    // The end of the emoji text as ICU 72 lists the emoji: a later ICU lists
    // more, and the session would paste another text.
    const QString pasted = QStringLiteral(
        "🧑🏼\u200d❤\ufe0f\u200d🧑🏻🧑🏼\u200d❤\ufe0f\u200d🧑🏽🧑🏼\u200d❤\ufe0f\u200d🧑🏾🧑🏼\u200d❤\ufe0f\u200d🧑🏿🧑🏼"
        "\u200d🌾🧑🏼\u200d🍳🧑🏼\u200d🍼🧑🏼\u200d🎄🧑🏼\u200d🎓🧑🏼\u200d🎤🧑🏼\u200d🎨🧑🏼\u200d🏫🧑🏼\u200d🏭🧑🏼\u200d💻🧑🏼\u200d"
        "💼🧑🏼\u200d🔧🧑🏼\u200d🔬🧑🏼\u200d🚀🧑🏼\u200d🚒🧑🏼\u200d🤝\u200d🧑🏻🧑🏼\u200d🤝\u200d🧑🏼🧑🏼\u200d🤝\u200d🧑🏽🧑🏼\u200d"
        "🤝\u200d🧑🏾🧑🏼\u200d🤝\u200d🧑🏿🧑🏼\u200d🦯🧑🏼\u200d🦰🧑🏼\u200d🦱🧑🏼\u200d🦲🧑🏼\u200d🦳🧑🏼\u200d🦼🧑🏼\u200d🦽🧑🏽🧑🏽"
        "\u200d⚕\ufe0f🧑🏽\u200d⚖\ufe0f🧑🏽\u200d✈\ufe0f🧑🏽\u200d❤\ufe0f\u200d💋\u200d🧑🏻🧑🏽\u200d❤\ufe0f\u200d💋"
        "\u200d🧑🏼🧑🏽\u200d❤\ufe0f\u200d💋\u200d🧑🏾🧑🏽\u200d❤\ufe0f\u200d💋\u200d🧑🏿🧑🏽\u200d❤\ufe0f\u200d🧑🏻🧑🏽"
        "\u200d❤\ufe0f\u200d🧑🏼🧑🏽\u200d❤\ufe0f\u200d🧑🏾🧑🏽\u200d❤\ufe0f\u200d🧑🏿🧑🏽\u200d🌾🧑🏽\u200d🍳🧑🏽\u200d🍼🧑🏽"
        "\u200d🎄🧑🏽\u200d🎓🧑🏽\u200d🎤🧑🏽\u200d🎨🧑🏽\u200d🏫🧑🏽\u200d🏭🧑🏽\u200d💻🧑🏽\u200d💼🧑🏽\u200d🔧🧑🏽\u200d🔬🧑🏽\u200d"
        "🚀🧑🏽\u200d🚒🧑🏽\u200d🤝\u200d🧑🏻🧑🏽\u200d🤝\u200d🧑🏼🧑🏽\u200d🤝\u200d🧑🏽🧑🏽\u200d🤝\u200d🧑🏾🧑🏽\u200d🤝\u200d🧑🏿🧑"
        "🏽\u200d🦯🧑🏽\u200d🦰🧑🏽\u200d🦱🧑🏽\u200d🦲🧑🏽\u200d🦳🧑🏽\u200d🦼🧑🏽\u200d🦽🧑🏾🧑🏾\u200d⚕\ufe0f🧑🏾\u200d⚖\ufe0f🧑🏾"
        "\u200d✈\ufe0f🧑🏾\u200d❤\ufe0f\u200d💋\u200d🧑🏻🧑🏾\u200d❤\ufe0f\u200d💋\u200d🧑🏼🧑🏾\u200d❤\ufe0f\u200d💋"
        "\u200d🧑🏽🧑🏾\u200d❤\ufe0f\u200d💋\u200d🧑🏿🧑🏾\u200d❤\ufe0f\u200d🧑🏻🧑🏾\u200d❤\ufe0f\u200d🧑🏼🧑🏾\u200d❤"
        "\ufe0f\u200d🧑🏽🧑🏾\u200d❤\ufe0f\u200d🧑🏿🧑🏾\u200d🌾🧑🏾\u200d🍳🧑🏾\u200d🍼🧑🏾\u200d🎄🧑🏾\u200d🎓🧑🏾\u200d🎤🧑🏾"
        "\u200d🎨xx");
    QTest::newRow("a flag and a mark between Hebrew and a Chinese letter")
        << QList<Action>{action(Gesture::Long, pasted),
                         action(Gesture::Compose, QStringLiteral(" ")), action(Gesture::Type, QStringLiteral("🇷🇺")),
                         action(Gesture::Type, QStringLiteral("\u0301")), action(Gesture::Type, QStringLiteral("中")),
                         action(Gesture::Click, {}, 205), action(Gesture::Type, QStringLiteral("-")),
                         key(Qt::ShiftModifier | Qt::Key_Home), action(Gesture::Drag, {}, 191, 170),
                         action(Gesture::Type, QStringLiteral("Hello ")), key(Qt::Key_End),
                         key(Qt::ControlModifier | Qt::Key_Left), action(Gesture::Type, QStringLiteral("שלום ")),
                         action(Gesture::DoubleClick, {}, 321), key(Qt::Key_Delete),
                         action(Gesture::Compose, QStringLiteral("а")), action(Gesture::Commit, QStringLiteral("7"))};
    // Hebrew typed before a long text of words turns the line: the words
    // make a long run against it, one of whose pieces starts with a flag,
    // which the whole line gives the script of the Cyrillic word before it.
    const QString words = QStringLiteral(
        "👍🏽 naïve AVATAR 👍🏽 AVATAR AVATAR 中文字 中文字 e\u0301t\u00E9 中文字 Hello, 🇷🇺🇷🇺привет 中文字 привет 中文字 "
        "e\u0301t\u00E9 中文字 🇷🇺🇷🇺привет 🇷🇺🇷🇺👍🏽 AVATAR 👍🏽 Hello, 👍🏽 e\u0301t\u00E9 👍🏽 naïve привет привет "
        "e\u0301t\u00E9 e\u0301t\u00E9 naïve e\u0301t\u00E9 中文字 Hello, 🇷🇺🇷🇺Hello, 🇷🇺🇷🇺中文字 AVATAR Hello, "
        "中文字 AVATAR Hello, naïve AVATAR Hello, 中文字 привет 👍🏽 naïve 👍🏽 🇷🇺🇷🇺e\u0301t\u00E9 👍🏽 "
        "e\u0301t\u00E9 привет e\u0301t\u00E9 👍🏽 ");
    QTest::newRow("a flag that leads a piece of a long run, after a Cyrillic word")
        << QList<Action>{action(Gesture::Long, words), action(Gesture::Commit, QStringLiteral("-")), key(Qt::Key_Home),
                         action(Gesture::Type, QStringLiteral("שלום ")),
                         action(Gesture::Type, QStringLiteral("ёж ")), action(Gesture::DoubleClick, {}, 175),
                         action(Gesture::Type, QStringLiteral("שלום "))};
    // Emoji the fonts draw as several glyphs after the second half of a
    // surrogate pair, and a flag, a mark and a Chinese letter typed after
    // them: the toolkit's line takes the half for a character of no script,
    // so that the item of the Chinese letter holds all the line, and over
    // those emoji it answers the item's end, the line's, also once a letter
    // is typed among them. The end of the emoji text as ICU 76 lists the emoji.
    const QString heroes = QString(QChar(0xDD34)) + QStringLiteral(
        "🏿🤵\u200d♀\ufe0f🤵\u200d♂\ufe0f🤵🏻🤵🏻\u200d♀\ufe0f🤵🏻\u200d♂\ufe0f🤵🏼🤵🏼\u200d♀\ufe0f🤵🏼\u200d♂"
        "\ufe0f🤵🏽🤵🏽\u200d♀\ufe0f🤵🏽\u200d♂\ufe0f🤵🏾🤵🏾\u200d♀\ufe0f🤵🏾\u200d♂\ufe0f🤵🏿🤵🏿\u200d♀\ufe0f"
        "🤵🏿\u200d♂\ufe0f🤶🏻🤶🏼🤶🏽🤶🏾🤶🏿🤷\u200d♀\ufe0f🤷\u200d♂\ufe0f🤷🏻🤷🏻\u200d♀\ufe0f🤷🏻\u200d♂"
        "\ufe0f🤷🏼🤷🏼\u200d♀\ufe0f🤷🏼\u200d♂\ufe0f🤷🏽🤷🏽\u200d♀\ufe0f🤷🏽\u200d♂\ufe0f🤷🏾🤷🏾\u200d♀\ufe0f"
        "🤷🏾\u200d♂\ufe0f🤷🏿🤷🏿\u200d♀\ufe0f🤷🏿\u200d♂\ufe0f🤸\u200d♀\ufe0f🤸\u200d♂\ufe0f🤸🏻🤸🏻\u200d♀"
        "\ufe0f🤸🏻\u200d♂\ufe0f🤸🏼🤸🏼\u200d♀\ufe0f🤸🏼\u200d♂\ufe0f🤸🏽🤸🏽\u200d♀\ufe0f🤸🏽\u200d♂\ufe0f🤸🏾"
        "🤸🏾\u200d♀\ufe0f🤸🏾\u200d♂\ufe0f🤸🏿🤸🏿\u200d♀\ufe0f🤸🏿\u200d♂\ufe0f🤹\u200d♀\ufe0f🤹\u200d♂\ufe0f🤹"
        "🏻🤹🏻\u200d♀\ufe0f🤹🏻\u200d♂\ufe0f🤹🏼🤹🏼\u200d♀\ufe0f🤹🏼\u200d♂\ufe0f🤹🏽🤹🏽\u200d♀\ufe0f🤹🏽"
        "\u200d♂\ufe0f🤹🏾🤹🏾\u200d♀\ufe0f🤹🏾\u200d♂\ufe0f🤹🏿🤹🏿\u200d♀\ufe0f🤹🏿\u200d♂\ufe0f🤼\u200d♀\ufe0f"
        "🤼\u200d♂\ufe0f🤽\u200d♀\ufe0f🤽\u200d♂\ufe0f🤽🏻🤽🏻\u200d♀\ufe0f🤽🏻\u200d♂\ufe0f🤽🏼🤽🏼\u200d♀\ufe0f"
        "🤽🏼\u200d♂\ufe0f🤽🏽🤽🏽\u200d♀\ufe0f🤽🏽\u200d♂\ufe0f🤽🏾🤽🏾\u200d♀\ufe0f🤽🏾\u200d♂\ufe0f🤽🏿🤽🏿"
        "\u200d♀\ufe0f🤽🏿\u200d♂\ufe0f🤾\u200d♀\ufe0f🤾\u200d♂\ufe0f🤾🏻🤾🏻\u200d♀\ufe0f🤾🏻\u200d♂\ufe0f🤾🏼🤾"
        "🏼\u200d♀\ufe0f🤾🏼\u200d♂\ufe0f🤾🏽🤾🏽\u200d♀\ufe0f🤾🏽\u200d♂\ufe0f🤾🏾🤾🏾\u200d♀\ufe0f🤾🏾\u200d♂"
        "\ufe0f🤾🏿🤾🏿\u200d♀\ufe0f🤾🏿\u200d♂\ufe0f🥷🏻🥷🏼🥷🏽🥷🏾🥷🏿🦵🏻🦵🏼🦵🏽🦵🏾🦵🏿🦶🏻🦶🏼🦶🏽🦶🏾🦶🏿"
        "🦸\u200d♀\ufe0f🦸\u200d♂\ufe0f🦸🏻🦸🏻\u200d♀\ufe0f🦸🏻\u200d♂\ufe0f🦸🏼🦸🏼\u200d♀\ufe0f🦸🏼\u200d♂"
        "\ufe0f🦸🏽🦸🏽\u200d♀\ufe0f🦸🏽\u200d♂\ufe0f🦸🏾🦸🏾\u200d♀\ufe0f🦸🏾\u200d♂\ufe0f🦸🏿🦸🏿\u200d♀\ufe0f"
        "🦸🏿\u200d♂\ufe0f");
    QTest::newRow("emoji of several glyphs after half a surrogate pair, a Chinese letter typed after them")
        << QList<Action>{action(Gesture::Long, heroes), action(Gesture::Compose, QStringLiteral(" ")),
                         action(Gesture::Type, QStringLiteral("🇷🇺")), action(Gesture::Type, QStringLiteral("\u0301")),
                         action(Gesture::Type, QStringLiteral("中")), action(Gesture::Click, {}, 205),
                         action(Gesture::Type, QStringLiteral("-"))};
    // In the line those words make, turned by Hebrew typed first, Hebrew
    // typed near the end of their long run leaves it too short to be cut
    // apart: the line is cut anew, and the piece that then holds the run's
    // start and all before it stands, until shaped, as wide as that text
    // stood, not as far as its ends stood apart in the reversed run. Else
    // the line, much narrower, had put the view past its end.
    QTest::newRow("a long run against the line made short by a word typed into it")
        << QList<Action>{action(Gesture::Copied, QStringLiteral("xשלום ")), action(Gesture::Long, words),
                         action(Gesture::Type, QStringLiteral("е\u0301")), action(Gesture::Click, {}, 136),
                         action(Gesture::Type, QStringLiteral("Hello ")), action(Gesture::Type, QStringLiteral("☝🏻")),
                         key(Qt::ControlModifier | Qt::Key_V), key(Qt::Key_Home),
                         action(Gesture::Type, QStringLiteral("שלום ")), action(Gesture::Type, QStringLiteral("ёж ")),
                         action(Gesture::DoubleClick, {}, 175), action(Gesture::Type, QStringLiteral("שלום ")),
                         action(Gesture::DoubleClick, {}, 201), key(Qt::ShiftModifier | Qt::Key_Delete),
                         key(Qt::ControlModifier | Qt::Key_Backspace), action(Gesture::Type, QStringLiteral("-")),
                         action(Gesture::Type, QStringLiteral("שלום "))};
    // Letters with marks after Hebrew, and a comma and a space typed at the
    // line's end, which take its direction: over the marks at the end of
    // one of the pieces the long run is cut in, the toolkit answers the end
    // of the item they stand in, which ends where the level does, before
    // the comma.
    // Arabic ending in Latin letters, a stretch of it dragged away, and a
    // Cyrillic letter typed at the start, which turns the line: the piece
    // that holds the Latin end stood, until shaped, as far as its ends had
    // stood apart in the line that ran right to left, much narrower than it
    // is, and the view, kept still over what it showed, ended past the line.
    QTest::newRow("a line turned by a letter typed before Arabic that ends in Latin")
        << QList<Action>{action(Gesture::Copied, QStringLiteral("\u0301🇷🇺")), action(Gesture::Long, textOfKind("Arabic", 725)),
                         key(Qt::ShiftModifier | Qt::Key_Home), action(Gesture::Drag, {}, 2, 375),
                         action(Gesture::Type, QStringLiteral("а"))};
    QTest::newRow("marks at a piece's end in a run against the line, neutrals after the run")
        << QList<Action>{action(Gesture::Long, textOfKind("marks", 973)), action(Gesture::Type, QStringLiteral(", ")),
                         action(Gesture::Click, {}, 134), action(Gesture::Type, QStringLiteral(" ")), key(Qt::Key_Home),
                         action(Gesture::Type, QStringLiteral("שלום "))};
}

void TestFieldParity::sameAsToolkitFieldInSession()
{
    QFETCH(QList<Action>, actions);
    const QString differs = difference(actions);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
}

void TestFieldParity::drawsAsToolkitField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("selectionLength");
    QTest::addColumn<int>("cursor"); // where the cursor is put after the text, or -1 for at its end
    QTest::addColumn<bool>("focused");
    QTest::newRow("empty") << QString() << 0 << 0 << -1 << true;
    QTest::newRow("Latin") << QStringLiteral("Hello, AVATAR") << 0 << 0 << -1 << true;
    QTest::newRow("Cyrillic") << QStringLiteral("Привет, мир") << 0 << 0 << -1 << true;
    QTest::newRow("Cyrillic selected") << QStringLiteral("Привет, мир") << 2 << 5 << -1 << true;
    QTest::newRow("right to left") << QStringLiteral("שלום עולם") << 0 << 0 << -1 << true;
    // Its last glyph reaches past its advance, and the line is cut in pieces.
    QTest::newRow("right to left, a Cyrillic letter last")
        << QStringLiteral(", ") + textOfKind("Arabic", 300).left(69) + QStringLiteral("а") << 0 << 0 << -1 << true;
    QTest::newRow("mixed directions") << QStringLiteral("abc שלום 123 def") << 1 << 8 << -1 << true;
    QTest::newRow("marks") << QStringLiteral("e\u0301t\u00E9 ё й\u0306") << 0 << 0 << -1 << true;
    // The line's direction from its first letter outside isolates; an
    // embedding or an override turns none.
    QTest::newRow("an embedding before Latin") << QStringLiteral("\u202Babc") << 0 << 0 << -1 << true;
    QTest::newRow("an override, Hebrew after it") << QStringLiteral("\u202Dשלום") << 0 << 0 << -1 << true;
    QTest::newRow("Hebrew isolated, a number after it") << QStringLiteral("\u2067שלום עולם\u2069 12") << 0 << 0 << -1 << true;
    QTest::newRow("Latin isolated, Hebrew after it") << QStringLiteral("\u2066abc\u2069 שלום") << 0 << 0 << -1 << true;
    QTest::newRow("emoji") << QStringLiteral("👍🏽🇷🇺👨‍👩‍👧") << 0 << 0 << -1 << true;
    QTest::newRow("emoji, a flag selected") << QStringLiteral("👍🏽🇷🇺👨‍👩‍👧") << 4 << 4 << -1 << true;
    QTest::newRow("CJK") << QStringLiteral("中文字") << 0 << 0 << -1 << true;
    QTest::newRow("controls shown as spaces") << QStringLiteral("a\tb\nc\u2028d") << 0 << 0 << -1 << true;
    QTest::newRow("longer than the field")
        << QStringLiteral("Hello, привет 👍🏽 🇷🇺 e\u0301t\u00E9 中文字 ёж 👨‍👩‍👧 naïve ").repeated(6) << 0 << 0 << -1 << true;
    QTest::newRow("longer, selected") << QStringLiteral("Съешь же ещё этих мягких французских булок ").repeated(8) << 30
                                      << 200 << -1 << true;
    // The cursor put far from the end, then a selection that ends a little
    // past it: the view, placed at the cursor as it was put, stays.
    QTest::newRow("longer, cursor put in the middle, then selected past it")
        << QStringLiteral("Съешь же ещё этих мягких французских булок ").repeated(40) << 600 << 60 << 640 << true;
    // Long enough to be laid out in many pieces, shown at the end as after
    // typing, and selected across most of them.
    for (const TextKind &kind : textKinds()) {
        const QString text = kind.make(1500);
        QTest::addRow("%s, at the end", kind.name) << text << 0 << 0 << -1 << true;
        const int start = nextCharacter(text, 0), end = wholeCharacterStart(text, 1400);
        QTest::addRow("%s, selected", kind.name) << text << start << end - start << -1 << true;
    }
    // The end of the emoji text, where the fonts draw most emoji as several
    // glyphs (people with skin tones, couples with hearts), in view at its
    // end, about its middle, and selected from one to the other.
    const QString emoji = textOfKind("emoji", 32766);
    const QString severalGlyphs = emoji.sliced(wholeCharacterStart(emoji, emoji.size() - 1500));
    const int severalMiddle = wholeCharacterStart(severalGlyphs, 700);
    QTest::newRow("emoji of several glyphs, at the end") << severalGlyphs << 0 << 0 << -1 << true;
    QTest::newRow("emoji of several glyphs, in the middle") << severalGlyphs << 0 << 0 << severalMiddle << true;
    QTest::newRow("emoji of several glyphs, selected")
        << severalGlyphs << severalMiddle << int(severalGlyphs.size()) - severalMiddle << -1 << true;
    // Runs of colour emoji, drawn from each emoji's kept shape, beside
    // letters drawn as usual: letters whose glyphs reach past their own
    // stretch, selected apart from the emoji beside them; emoji selected in
    // part; and a flag right after an emoji, where the toolkit's cursor
    // steps part the flag's two letters.
    const QString emojiRun = QStringLiteral("🤣👍🏽👨‍👩‍👧🤣👍🏽");
    const QString besideLetters = QStringLiteral("🇷🇺") + emojiRun + QStringLiteral("jf") + emojiRun
                                  + QStringLiteral(" ƴ") + emojiRun;
    QTest::newRow("emoji beside letters") << besideLetters << 0 << 0 << -1 << true;
    QTest::newRow("emoji beside letters, letters selected")
        << besideLetters << int(emojiRun.size()) + 4 << 2 << -1 << true;
    QTest::newRow("emoji beside letters, emoji selected in part") << besideLetters << 6 << 26 << 10 << true;
    QTest::newRow("emoji, a flag after each") << QStringLiteral("👨‍👩‍👧🇷🇺").repeated(6) << 0 << 0 << 24 << true;
    // A flag's letter alone typed among flags, which the font draws alone,
    // pairing the letters after it one on: the toolkit squeezes the cursor's
    // steps after it into that letter's glyph.
    const QString loneLetter = QString(QStringLiteral("🇷🇺").repeated(20)).insert(40, QStringLiteral("\U0001F1E9"));
    QTest::newRow("flags, a letter alone among them, cursor after it") << loneLetter << 0 << 0 << 52 << true;
    // A line that runs right to left, in pieces, with words and numbers that
    // run the other way; the letter after each piece joins the next one.
    // Viewed about each place the line is cut (before every third ع), each
    // of which falls at another fraction of a pixel.
    const QString rightToLeftMixed = QStringLiteral("مرحبا Hello, world! 42 عالم ").repeated(60);
    QTest::newRow("right to left, long, Latin inside") << rightToLeftMixed << 0 << 0 << -1 << true;
    QTest::newRow("right to left, long, Latin inside, selected") << rightToLeftMixed << 20 << 1500 << -1 << true;
    for (int cut = rightToLeftMixed.lastIndexOf(u'ع') - 3 * 28, count = 0; count < 8; cut -= 3 * 28, ++count)
        QTest::addRow("right to left, long, Latin inside, cut at %d in view", cut)
            << rightToLeftMixed << 0 << 0 << cut - 10 << true;
    // Isolates in lines of both directions, long enough to be cut in pieces
    // outside them, selected across many.
    const QString hebrewIsolated = QStringLiteral("Съешь же ещё \u2067שלום, 42 (עולם) abc\u2069 этих булок, ").repeated(30);
    QTest::newRow("Hebrew isolated in Russian, long") << hebrewIsolated << 0 << 0 << 700 << true;
    QTest::newRow("Hebrew isolated in Russian, long, selected") << hebrewIsolated << 20 << 1300 << -1 << true;
    const QString latinIsolated = QStringLiteral("שלום עולם \u2066Hello (world) 12 שלום\u2069 מה ").repeated(40);
    QTest::newRow("Latin isolated in Hebrew, long") << latinIsolated << 0 << 0 << 900 << true;
    QTest::newRow("Latin isolated in Hebrew, long, selected") << latinIsolated << 20 << 1300 << -1 << true;
    // The cursor marks its direction wherever the line holds text that runs
    // right to left, in a piece without any too.
    const QString hebrewFarApart = (textOfKind("Russian", 600) + QStringLiteral("שלום ")).repeated(4);
    QTest::newRow("right to left words far apart, cursor between")
        << hebrewFarApart << 0 << 0 << wholeCharacterStart(hebrewFarApart, 900) << true;
    // Tabs in a line that runs left to right with words that run right to
    // left, each tab followed by a letter that runs the line's way.
    const QString tabbedHebrew = QStringLiteral("Съешь\tже שלום עולם\tещё (этих) булок, ").repeated(60);
    QTest::newRow("tabs beside right to left") << tabbedHebrew << 0 << 0 << -1 << true;
    QTest::newRow("tabs beside right to left, selected") << tabbedHebrew << 40 << 1500 << -1 << true;
    QTest::newRow("tabs beside right to left, in the middle") << tabbedHebrew << 0 << 0 << 1210 << true;
    // And in a line that runs right to left, each followed by a letter that does.
    const QString tabbedArabic = QStringLiteral("يعد البرنامج\tأحرف السطر (ويعرض) العدد\tبعد كل تغيير، في عام 2026 ").repeated(30);
    QTest::newRow("tabs, right to left") << tabbedArabic << 0 << 0 << -1 << true;
    QTest::newRow("tabs, right to left, selected") << tabbedArabic << 40 << 1500 << -1 << true;
    QTest::newRow("tabs, right to left, in the middle") << tabbedArabic << 0 << 0 << 1001 << true;
    // Tabs with neutrals and numbers beside them, which take their direction
    // from across the tab: inside and beside long runs of Arabic in a line
    // that runs left to right, and in Hebrew.
    QString tabbedArabicRun = QStringLiteral("f") + textOfKind("Arabic", 1800);
    for (qsizetype at = 299; at < tabbedArabicRun.size(); at += 300)
        tabbedArabicRun[at] = u'\t';
    QTest::newRow("tabs inside a long Arabic run") << tabbedArabicRun << 0 << 0 << -1 << true;
    QTest::newRow("tabs inside a long Arabic run, in the middle, selected")
        << tabbedArabicRun << 880 << 60 << 905 << true;
    const QString besideArabicRun = QStringLiteral("Hello\t") + textOfKind("Arabic", 700) + QStringLiteral(".\t, world ")
                                    + textOfKind("Arabic", 700) + QStringLiteral("\t12 x\t");
    QTest::newRow("tabs beside a long Arabic run") << besideArabicRun << 0 << 0 << -1 << true;
    QTest::newRow("tabs beside a long Arabic run, at the first, selected") << besideArabicRun << 3 << 10 << 8 << true;
    QTest::newRow("tabs beside a long Arabic run, at the second") << besideArabicRun << 0 << 0 << 706 << true;
    QTest::newRow("tabs beside a long Arabic run, a Latin letter last")
        << besideArabicRun + QStringLiteral("z") << 0 << 0 << -1 << true;
    const QString tabbedHebrewLine = QStringLiteral("שלום עולם\tHello, 42\t.מה\tworld. \t12 שלום def.\t\t-x ").repeated(30);
    QTest::newRow("tabs in Hebrew") << tabbedHebrewLine << 0 << 0 << -1 << true;
    QTest::newRow("tabs in Hebrew, selected") << tabbedHebrewLine << 20 << 700 << -1 << true;
    QTest::newRow("tabs in Hebrew, in the middle") << tabbedHebrewLine << 0 << 0 << 800 << true;
    // Emoji right after tabs, some drawn as several glyphs, after Hebrew in
    // a line that runs left to right.
    const QString emojiAfterTabs = QStringLiteral("Привет, Hello א\t☝🏻Hello שלום.\t✌🏽 42 x ע\t©️ж abc\t❤️ ").repeated(30);
    QTest::newRow("emoji after tabs beside right to left") << emojiAfterTabs << 0 << 0 << -1 << true;
    QTest::newRow("emoji after tabs beside right to left, in the middle, selected")
        << emojiAfterTabs << 600 << 40 << 640 << true;
    // Brackets that hold words of both directions, longer than a piece: the
    // pair runs the line's way, where either bracket alone would run the
    // way of the Latin word beside it.
    const QString bracketed = QStringLiteral("مرحبا (Hello, world! ") + QStringLiteral("عالم world ").repeated(8)
                              + QStringLiteral(") 42 عالم ");
    QTest::newRow("right to left, long, words of both directions in brackets")
        << bracketed.repeated(20) << 0 << 0 << -1 << true;
    QTest::newRow("right to left, long, words of both directions in brackets, selected")
        << bracketed.repeated(20) << 30 << 1500 << -1 << true;
    // Long runs against the line, cut into pieces of their own that follow
    // each other the run's way: a Latin letter at the start of Arabic, and
    // Latin runs in a line that runs right to left.
    const QString arabicAfterLetter = QStringLiteral("f") + textOfKind("Arabic", 8000);
    QTest::newRow("Arabic after a Latin letter, at the end") << arabicAfterLetter << 0 << 0 << -1 << true;
    QTest::newRow("Arabic after a Latin letter, at the start") << arabicAfterLetter << 0 << 0 << 0 << true;
    QTest::newRow("Arabic after a Latin letter, in the middle, selected")
        << arabicAfterLetter << 3900 << 200 << wholeCharacterStart(arabicAfterLetter, 4000) << true;
    const QString latinRuns = (QStringLiteral("שלום, ") + QStringLiteral("Hello (world) 42, ").repeated(20)).repeated(4);
    QTest::newRow("Latin runs in right to left, in the middle") << latinRuns << 0 << 0 << 700 << true;
    QTest::newRow("Latin runs in right to left, selected across runs") << latinRuns << 300 << 500 << 740 << true;
    // A letter of Hebrew among emoji, the line running its way, with no
    // other letter: cut between emoji, each piece led by the letter's script.
    const int facesAt = wholeCharacterStart(emoji, 16000);
    const QString hebrewAmongEmoji = QStringLiteral("\u05D0")
                                     + emoji.sliced(facesAt, wholeCharacterStart(emoji, facesAt + 1500) - facesAt);
    QTest::newRow("Hebrew among emoji, at the end") << hebrewAmongEmoji << 0 << 0 << -1 << true;
    QTest::newRow("Hebrew among emoji, in the middle")
        << hebrewAmongEmoji << 0 << 0 << wholeCharacterStart(hebrewAmongEmoji, 700) << true;
    // Long enough that the field shapes at once only what shows, the rest
    // while it is idle: drawn first as it shows, and drawn again once all is
    // shaped, the view must stand where the toolkit's does. Drawn in a window
    // that is not active, without the cursor: the toolkit's cursor is as tall
    // as the fonts of the run of text it stands in, and at the end of a long
    // line of several fonts, the toolkit's run can hold a font ours misses.
    for (const TextKind &kind : textKinds()) {
        const QString text = kind.make(8000);
        QTest::addRow("%s, long, at the end", kind.name) << text << 0 << 0 << -1 << false;
        QTest::addRow("%s, long, cursor in the middle", kind.name)
            << text << 0 << 0 << wholeCharacterStart(text, 4000) << false;
        QTest::addRow("%s, long, cursor at the start", kind.name) << text << 0 << 0 << 0 << false;
    }
}

void TestFieldParity::drawsAsToolkitField()
{
    QFETCH(QString, text);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionLength);
    QFETCH(int, cursor);
    QFETCH(bool, focused);
    Stage<TEdit> ours;
    Stage<QLineEdit> toolkits;
    QImage shots[2];
    int index = 0;
    for (QWidget *field : {static_cast<QWidget *>(&ours.field), static_cast<QWidget *>(&toolkits.field)}) {
        field->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(field->window()));
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        shots[index++] = field->grab().toImage();
    }
    QCOMPARE(shots[0], shots[1]); // focused, empty

    // Each painted as soon as it has the text and again once its cursor is
    // put, as on the screen: each view moves only as it paints.
    ours.field.setText(text);
    ours.field.repaint();
    toolkits.field.setText(text);
    toolkits.field.repaint();
    if (cursor >= 0) {
        ours.field.setCursorPosition(cursor);
        ours.field.repaint();
        toolkits.field.setCursorPosition(cursor);
        toolkits.field.repaint();
    }
    if (selectionLength) {
        ours.field.setSelection(selectionStart, selectionLength);
        toolkits.field.setSelection(selectionStart, selectionLength);
    }
    // Each field drawn focused, its cursor showing, as the user sees it, or
    // with another window active; ours once it has shaped all its line,
    // while it is idle.
    QWidget elsewhere;
    elsewhere.setWindowTitle(QStringLiteral("another window"));
    for (QWidget *field : {static_cast<QWidget *>(&toolkits.field), static_cast<QWidget *>(&ours.field)}) {
        QWidget *active = focused ? field->window() : &elsewhere;
        active->show();
        active->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(active));
        if (focused)
            QTRY_VERIFY(field->hasFocus());
        if (field == &toolkits.field) {
            field->repaint();
            shots[1] = field->grab().toImage();
        }
    }
    QVERIFY2(drawsAs(ours.field, shots[1]), "the fields differ; see ours.png and toolkit.png");
}

void TestFieldParity::showsCursorMovedWhileHidden_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    for (const char *kind : {"Russian", "emoji", "tabs"}) {
        const QString text = textOfKind(kind, 8000);
        QTest::addRow("%s, to the start", kind) << text << 0;
        QTest::addRow("%s, to the middle", kind) << text << wholeCharacterStart(text, 4000);
    }
    // Narrower than the font's average: the line shrinks as it is shaped.
    QTest::newRow("a narrow letter, to the start") << QString(8000, u'i') << 0;
}

// Shown at the end of a long text, then hidden while the cursor goes
// elsewhere and our field shapes the rest of the line: shown again, each
// field's view follows the cursor as the toolkit's does.
void TestFieldParity::showsCursorMovedWhileHidden()
{
    QFETCH(QString, text);
    QFETCH(int, cursor);
    Stage<TEdit> ours;
    Stage<QLineEdit> toolkits;
    const auto moveHidden = [&](auto &stage) {
        stage.field.setText(text);
        stage.field.repaint();
        stage.window.hide();
        stage.field.setCursorPosition(cursor);
        QTest::qWait(100);
        stage.window.show();
        return QTest::qWaitForWindowExposed(&stage.window);
    };
    QVERIFY(moveHidden(ours));
    QVERIFY(moveHidden(toolkits));
    // Where each shows its cursor after the one paint of being shown again
    // (how tall the line is ours knows only once it has shaped all of it).
    QCOMPARE(ours.field.inputMethodQuery(Qt::ImCursorRectangle).toRect().x(),
             toolkits.field.inputMethodQuery(Qt::ImCursorRectangle).toRect().x());
    QWidget elsewhere; // active, so that neither field shows its cursor
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    toolkits.field.repaint();
    QVERIFY2(drawsAs(ours.field, toolkits.field.grab().toImage()), "the fields differ; see ours.png and toolkit.png");
}

// An arrow with a selection: where the desktop's keys are not Windows's
// (on X), Left and Right end the selection at its start and its end, in a
// line of either direction; else they step from the cursor. With Shift or
// Control they step from the cursor everywhere.
void TestFieldParity::arrowsWithSelectionAsToolkitField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QKeyCombination>("key");
    const QString latin = QStringLiteral("Hello world"), hebrew = QStringLiteral("שלום עולם");
    const QString mixed = QStringLiteral("abc שלום def"), emoji = QStringLiteral("a👍🏽🇷🇺b");
    const struct { const char *name; QString text; int anchor, cursor; } selections[] = {
        {"all", latin, 0, 11}, {"all, cursor at the start", latin, 11, 0}, {"in the middle", latin, 3, 6},
        {"in the middle, backwards", latin, 6, 3}, {"right to left", hebrew, 2, 5},
        {"right to left, backwards", hebrew, 5, 2}, {"across directions", mixed, 1, 6},
        {"across directions, backwards", mixed, 6, 1}, {"emoji", emoji, 1, 9}, {"emoji, backwards", emoji, 9, 1}};
    const struct { const char *name; QKeyCombination key; } keys[] = {
        {"Left", Qt::Key_Left}, {"Right", Qt::Key_Right}, {"Shift+Left", Qt::ShiftModifier | Qt::Key_Left},
        {"Shift+Right", Qt::ShiftModifier | Qt::Key_Right}, {"Ctrl+Left", Qt::ControlModifier | Qt::Key_Left},
        {"Ctrl+Right", Qt::ControlModifier | Qt::Key_Right}};
    for (const auto &selection : selections)
        for (const auto &key : keys)
            QTest::addRow("%s, %s", selection.name, key.name)
                << selection.text << selection.anchor << selection.cursor << key.key;
}

void TestFieldParity::arrowsWithSelectionAsToolkitField()
{
    QFETCH(QString, text);
    QFETCH(int, anchor);
    QFETCH(int, cursor);
    QFETCH(QKeyCombination, key);
    Stage<TEdit> ours;
    Stage<QLineEdit> toolkits;
    const auto press = [&](auto &field) {
        field.setText(text);
        field.setSelection(anchor, cursor - anchor);
        QTest::keyClick(&field, key.key(), key.keyboardModifiers());
        return std::tuple(field.cursorPosition(), field.selectionStart(), field.selectedText());
    };
    QCOMPARE(press(ours.field), press(toolkits.field));
}

// A drag from a point of the line to well below or above it, or to just
// beside it, in a line of either direction.
void TestFieldParity::dragsOutOfTheLineAsToolkitField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("dy");
    const struct { const char *name; QString text; } texts[] = {
        {"Latin", QStringLiteral("Hello world")}, {"right to left", QStringLiteral("שלום עולם")},
        {"Latin inside right to left", QStringLiteral("שלום abc עולם")}, {"right to left inside Latin", QStringLiteral("abc שלום def")}};
    for (const auto &text : texts)
        for (int x : {8, 30, 60, 200})
            for (int dy : {30, -30, 8})
                QTest::addRow("%s, from %d, %d px down", text.name, x, dy) << text.text << x << dy;
}

void TestFieldParity::dragsOutOfTheLineAsToolkitField()
{
    QFETCH(QString, text);
    QFETCH(int, x);
    QFETCH(int, dy);
    Stage<TEdit> ours;
    Stage<QLineEdit> toolkits;
    const auto drag = [&](auto &field) {
        field.setText(text);
        field.repaint();
        const int y = field.height() / 2;
        dragWithMouse(field, QPoint(x, y), QPoint(x, y + dy));
        return std::tuple(field.cursorPosition(), field.selectionStart(), field.selectedText());
    };
    QCOMPARE(drag(ours.field), drag(toolkits.field));
}

// The first letter that runs right to left typed into a long text changes how
// all of the line is cut: the view stays where it was, as the toolkit's does.
void TestFieldParity::keepsViewWhenTextTurnsBidirectional()
{
    const QString text = textOfKind("Russian", 8000);
    const int middle = wholeCharacterStart(text, 4000);
    Stage<TEdit> ours;
    Stage<QLineEdit> toolkits;
    const auto typeHebrew = [&](auto &stage) {
        stage.field.setText(text);
        stage.field.repaint();
        stage.field.setCursorPosition(middle);
        stage.field.repaint();
        QTest::qWait(200); // ours shapes the rest of the text meanwhile
        QTest::sendKeyEvent(QTest::Click, &stage.field, Qt::Key_unknown, QStringLiteral("ש"), Qt::NoModifier);
        stage.field.repaint();
        return stage.field.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    };
    QCOMPARE(typeHebrew(ours), typeHebrew(toolkits));
}

// An edit that pairs brackets anew, far from where the line was cut before,
// in a line that runs right to left: a pair that holds words of both
// directions runs the line's way, a bracket alone between two Latin words
// runs theirs.
void TestFieldParity::cutsLineAnewOnEdit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("typed"); // or none for a Backspace
    QTest::addColumn<int>("viewed");    // where the cursor is put after the edit
    const QString words = QStringLiteral("عالم world ").repeated(8);
    const QString opened = QStringLiteral("مرحبا world (Hello ") + words + QStringLiteral("world");
    QTest::newRow("a bracket that closes one far before")
        << opened + QStringLiteral(" hello 42 عالم") << int(opened.size()) << QStringLiteral(")") << -1;
    // Once the round bracket is gone, the square one it closed closes none,
    // and pairs with one far after it.
    const QString crossed = QStringLiteral("مرحبا (Hello [world) ") + words + QStringLiteral("world] hello 42 عالم");
    QTest::newRow("a bracket gone lets later ones pair")
        << crossed << int(crossed.indexOf(u'(')) + 1 << QString() << int(crossed.indexOf(u']')) - 1;
    // A word that parts a long run against the line: the run's last piece,
    // shaped later, stands meanwhile as wide as it stood, which places the
    // view as the toolkit's.
    const QString arabic = textOfKind("Arabic", 764);
    const QString parted = QStringLiteral("а") + arabic.left(71) + arabic.sliced(74);
    QTest::newRow("a Latin word typed into a long run") << parted << 72 << QStringLiteral("Hello ") << -1;
}

void TestFieldParity::cutsLineAnewOnEdit()
{
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(QString, typed);
    QFETCH(int, viewed);
    Stage<TEdit> ours;
    Stage<QLineEdit> toolkits;
    // Each edited and drawn focused, in the active window.
    const auto edit = [&](auto &stage) {
        stage.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&stage.window));
        stage.field.setFocus();
        QTRY_VERIFY(stage.field.hasFocus());
        stage.field.setText(text);
        stage.field.repaint();
        stage.field.setCursorPosition(cursor);
        stage.field.repaint();
        settle(stage.field);
        if (typed.isEmpty())
            QTest::keyClick(&stage.field, Qt::Key_Backspace);
        else
            QTest::sendKeyEvent(QTest::Click, &stage.field, Qt::Key_unknown, typed, Qt::NoModifier);
        stage.field.repaint();
        if (viewed >= 0) {
            stage.field.setCursorPosition(viewed);
            stage.field.repaint();
        }
    };
    edit(toolkits);
    const QImage expected = toolkits.field.grab().toImage();
    edit(ours);
    QVERIFY2(drawsAs(ours.field, expected), "the fields differ; see ours.png and toolkit.png");
}

QTEST_MAIN(TestFieldParity)
void TestFieldParity::editShowsAsAWholeRepaint_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<QKeySequence>("keys");
    for (const char *style : {"Fusion", "Windows"})
        for (const bool focused : {true, false}) {
            const char *where = focused ? "focused" : "in an inactive window";
            QTest::addRow("%s, %s, a letter typed", style, where) << style << focused << QKeySequence(Qt::Key_A);
            QTest::addRow("%s, %s, all selected", style, where) << style << focused << QKeySequence(QKeySequence::SelectAll);
            QTest::addRow("%s, %s, a word taken away", style, where)
                << style << focused << QKeySequence(Qt::ControlModifier | Qt::Key_Backspace);
        }
}

// An edit repaints only the line, over the panel as drawn before: what the
// screen then shows is what a repaint of the whole field shows.
void TestFieldParity::editShowsAsAWholeRepaint()
{
    QFETCH(QString, style);
    QFETCH(bool, focused);
    QFETCH(QKeySequence, keys);
    const std::unique_ptr<QStyle> look(QStyleFactory::create(style));
    QVERIFY(look);
    Stage<TEdit> stage;
    stage.field.setStyle(look.get());
    stage.field.setText(QStringLiteral("Длина строки слова"));
    QWidget elsewhere; // clear of the field's window, whose pixels are read from the screen
    elsewhere.setGeometry(QRect(stage.window.screen()->availableGeometry().bottomRight() - QPoint(150, 100),
                                QSize(100, 50)));
    QWidget *active = focused ? &stage.window : &elsewhere;
    active->show();
    active->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(active));
    stage.field.setFocus();
    settle(stage.field);
    stage.field.repaint();
    const auto onScreen = [&] {
        return stage.window.screen()
            ->grabWindow(stage.window.winId(), stage.field.x(), stage.field.y(), stage.field.width(),
                         stage.field.height())
            .toImage();
    };
    const QImage before = onScreen();
    QTest::keySequence(&stage.field, keys);
    QCoreApplication::sendPostedEvents(); // the repaint the edit asks for
    const QImage edited = onScreen();
    QVERIFY(edited != before);
    stage.field.repaint();
    QCOMPARE(edited, onScreen());
}

#include "tst_fieldparity.moc"
