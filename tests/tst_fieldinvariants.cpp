// The field under outside input: random sessions of input method events
// (composing, and commits that replace any stretch, however far off),
// clicks and drags beside the text being composed, and text of every kind
// of awkward unit (lone surrogate halves, joiners, right-to-left and
// override characters, tabs, the object replacement character, controls).
// After every step the text stays within the maximum, and the cursor and
// the selection inside it, between whole characters (but for the cursor
// where text just put in ends, which may join the character after it); what
// the input method is told agrees. A failure prints its seed and the shortest list of steps
// that still fails; FIELD_INVARIANTS_SEED and FIELD_INVARIANTS_STEPS replay
// one session or run a long soak.
#include "MouseDrag.h"
#include "ShownText.h"
#include "RandomSessions.h"
#include "TEdit.h"
#include "TForm.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QRandomGenerator>
#include <QTest>

namespace {

enum class Kind { Type, Key, Compose, Commit, Click, Drag, DoubleClick, Long };

struct Step
{
    Kind kind = Kind::Type;
    QString text;
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;
    int from = 0, to = 0;            // a click's or drag's x, or a commit's replacement start and length
    int cursor = 0;                  // the pre-edit text's cursor

    QString describe() const
    {
        QString units;
        for (QChar unit : text.left(10))
            units += QStringLiteral("%1 ").arg(unit.unicode(), 4, 16, QLatin1Char('0'));
        if (text.size() > 10)
            units += QStringLiteral("... (%1 units)").arg(text.size());
        units = units.trimmed();
        switch (kind) {
        case Kind::Type: return QStringLiteral("type %1").arg(units);
        case Kind::Key: return QStringLiteral("key %1").arg(QKeySequence(key | modifiers).toString());
        case Kind::Compose: return QStringLiteral("compose %1, its cursor at %2").arg(units).arg(cursor);
        case Kind::Commit: return QStringLiteral("commit %1 replacing %2+%3").arg(units).arg(from).arg(to);
        case Kind::Click: return QStringLiteral("click at %1").arg(from);
        case Kind::Drag: return QStringLiteral("drag from %1 to %2").arg(from).arg(to);
        case Kind::DoubleClick: return QStringLiteral("double-click at %1").arg(from);
        case Kind::Long: return QStringLiteral("paste %1").arg(units);
        }
        return {};
    }
};

// Units that join, split, turn and hide characters.
constexpr char16_t awkward[] = {u'a', u'Ж', u' ', u'.', u'\t', u'\n', 0x0000, 0x001B, 0x0301, 0x200D, 0x200C,
                                0x200E, 0x200F, 0x202A, 0x202B, 0x202D, 0x202E, 0x202C, 0x2066, 0x2069,
                                0x05D0, 0x0627, 0xFFFC, 0xFFFD, 0xFEFF, 0x2028, 0xD83D, 0xDC4D, 0xD83C,
                                0xDDF7, 0xDDFA, 0xDFFD, 0x4E2D, 0x0915, 0x094D, 0x0937};

QString randomText(QRandomGenerator &random, int most)
{
    QString text;
    for (int count = random.bounded(1, most + 1); count > 0; --count)
        text += QChar(awkward[random.bounded(int(std::size(awkward)))]);
    return text;
}

// Numbers near the text, and now and then far off it.
int randomOffset(QRandomGenerator &random)
{
    switch (random.bounded(10)) {
    case 0: return std::numeric_limits<int>::min() + random.bounded(3);
    case 1: return std::numeric_limits<int>::max() - random.bounded(3);
    case 2: return random.bounded(-40000, 40000);
    default: return random.bounded(-12, 12);
    }
}

Step randomStep(QRandomGenerator &random, int width)
{
    static const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Backspace, {}}, {Qt::Key_Delete, {}}, {Qt::Key_Left, {}}, {Qt::Key_Right, {}},
        {Qt::Key_Left, Qt::ShiftModifier}, {Qt::Key_Right, Qt::ShiftModifier}, {Qt::Key_Home, {}},
        {Qt::Key_End, Qt::ShiftModifier}, {Qt::Key_Left, Qt::ControlModifier},
        {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier}, {Qt::Key_Backspace, Qt::ControlModifier},
        {Qt::Key_Delete, Qt::ControlModifier}, {Qt::Key_Z, Qt::ControlModifier}, {Qt::Key_Y, Qt::ControlModifier},
        {Qt::Key_A, Qt::ControlModifier}, {Qt::Key_X, Qt::ControlModifier}, {Qt::Key_V, Qt::ControlModifier}};
    Step step;
    const int roll = random.bounded(100);
    if (roll < 20) {
        step.kind = Kind::Type;
        step.text = randomText(random, 3);
    } else if (roll < 40) {
        step.kind = Kind::Key;
        const auto &[key, modifiers] = keys[random.bounded(int(std::size(keys)))];
        step.key = key;
        step.modifiers = modifiers;
    } else if (roll < 52) {
        step.kind = Kind::Compose;
        step.text = randomText(random, 4);
        step.cursor = random.bounded(-2, int(step.text.size()) + 3);
    } else if (roll < 70) {
        step.kind = Kind::Commit;
        step.text = random.bounded(4) ? randomText(random, 4) : QString();
        step.from = randomOffset(random);
        step.to = randomOffset(random);
    } else if (roll < 82) {
        step.kind = Kind::Click;
        step.from = random.bounded(-10, width + 10);
    } else if (roll < 90) {
        step.kind = Kind::Drag;
        step.from = random.bounded(-10, width + 10);
        step.to = random.bounded(-40, width + 40);
    } else if (roll < 96) {
        step.kind = Kind::DoubleClick;
        step.from = random.bounded(-10, width + 10);
    } else {
        // Now and then past the maximum; mostly shorter, as a whole line of
        // right-to-left text is laid out whole at every step.
        step.kind = Kind::Long;
        step.text = randomText(random, 8).repeated(random.bounded(4) ? random.bounded(10, 300) : random.bounded(4000, 6000));
    }
    return step;
}

void perform(TEdit &field, const Step &step)
{
    const int y = field.height() / 2;
    switch (step.kind) {
    case Kind::Type:
        QTest::sendKeyEvent(QTest::Click, &field, Qt::Key_unknown, step.text, Qt::NoModifier);
        break;
    case Kind::Key:
        QTest::keyClick(&field, step.key, step.modifiers);
        break;
    case Kind::Compose: {
        QTextCharFormat underlined;
        underlined.setFontUnderline(true);
        const QList<QInputMethodEvent::Attribute> attributes = {
            {QInputMethodEvent::Cursor, step.cursor, 1},
            {QInputMethodEvent::TextFormat, -1, int(step.text.size()) + 2, underlined}};
        QInputMethodEvent compose(step.text, attributes);
        QApplication::sendEvent(&field, &compose);
        break;
    }
    case Kind::Commit: {
        QInputMethodEvent commit;
        commit.setCommitString(step.text, step.from, step.to);
        QApplication::sendEvent(&field, &commit);
        break;
    }
    case Kind::Click:
        QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(step.from, y));
        break;
    case Kind::Drag: {
        dragWithMouse(field, QPoint(step.from, y), QPoint(step.to, y));
        break;
    }
    case Kind::DoubleClick:
        QTest::mouseDClick(&field, Qt::LeftButton, {}, QPoint(step.from, y));
        break;
    case Kind::Long:
        QApplication::clipboard()->setText(step.text);
        QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
        QApplication::clipboard()->setText(QStringLiteral("Ж\u0301👍🏽"));
        break;
    }
    field.repaint();
}

bool betweenCharacters(const QString &text, int position)
{
    return position == 0 || position == text.size()
           || nextCharacter(text, previousCharacter(text, position)) == position;
}

// Where the cursor may stand inside a character: where text that a step
// put in ends, for as long as neither the text nor the cursor changes.
struct TypedEnd
{
    QString text;
    int cursor = -1;

    void note(const TEdit &field, const Step &step, const QString &textBefore)
    {
        const bool putIn = step.kind == Kind::Type || step.kind == Kind::Commit || step.kind == Kind::Long
                           || (step.kind == Kind::Key && (step.key == Qt::Key_V || step.key == Qt::Key_Y));
        if (putIn && field.text() != textBefore && !field.hasSelectedText())
            *this = {field.text(), field.cursorPosition()};
        else if (field.text() != text || field.cursorPosition() != cursor)
            *this = {};
    }
    bool at(const TEdit &field) const
    {
        return cursor >= 0 && field.cursorPosition() == cursor && !field.hasSelectedText() && field.text() == text;
    }
};

// What is wrong with the field now; empty if nothing.
QString broken(TEdit &field, const TypedEnd &typedEnd)
{
    const QString text = field.text();
    const int length = int(text.size());
    if (length > field.maxLength())
        return QStringLiteral("%1 units, past the maximum").arg(length);
    const int cursor = field.cursorPosition();
    if (cursor < 0 || cursor > length || (!betweenCharacters(text, cursor) && !typedEnd.at(field)))
        return QStringLiteral("the cursor at %1 of %2 units, not between whole characters").arg(cursor).arg(length);
    if (field.hasSelectedText()) {
        const int start = field.selectionStart(), end = field.selectionEnd();
        if (start < 0 || end > length || start >= end || !betweenCharacters(text, start) || !betweenCharacters(text, end))
            return QStringLiteral("a selection of %1..%2 in %3 units").arg(start).arg(end).arg(length);
        if (cursor != start && cursor != end)
            return QStringLiteral("the cursor at %1 off the selection's ends %2..%3").arg(cursor).arg(start).arg(end);
        if (field.selectedText() != text.sliced(start, end - start))
            return QStringLiteral("the selected text is not the text's %1..%2").arg(start).arg(end);
    }
    // What the input method is told.
    if (field.inputMethodQuery(Qt::ImSurroundingText).toString() != text)
        return QStringLiteral("the input method is told another text");
    const int told = field.inputMethodQuery(Qt::ImCursorPosition).toInt();
    const int anchor = field.inputMethodQuery(Qt::ImAnchorPosition).toInt();
    if (told != cursor || anchor < 0 || anchor > length)
        return QStringLiteral("the input method is told the cursor %1 and the anchor %2").arg(told).arg(anchor);
    for (const int asked : {0, 5, std::numeric_limits<int>::max()}) {
        const QString before = field.inputMethodQuery(Qt::ImTextBeforeCursor, asked).toString();
        const QString after = field.inputMethodQuery(Qt::ImTextAfterCursor, asked).toString();
        if (!text.first(cursor).endsWith(before) || !text.sliced(cursor).startsWith(after))
            return QStringLiteral("the input method is told other text around the cursor");
    }
    // Any point of the field is a position in the text.
    for (int x = -5; x < field.width() + 5; x += 20) {
        const int at = field.cursorPositionAt(QPoint(x, field.height() / 2));
        if (at < 0 || at > length)
            return QStringLiteral("the point %1 is at %2 of %3 units").arg(x).arg(at).arg(length);
    }
    return {};
}

// A field in a window of its own, as the program's main window holds it.
struct FieldWindow
{
    FieldWindow()
    {
        window.setFont(TForm::defaultFont());
        window.resize(409, 120);
        field.setGeometry(16, 80, 377, 21);
        window.show();
        exposed = QTest::qWaitForWindowExposed(&window);
    }
    QWidget window;
    TEdit field{&window};
    bool exposed = false;
};

// Runs the steps on a field of its own; what broke, and after which step.
QString failure(const QList<Step> &steps, qsizetype *failedAt = nullptr)
{
    FieldWindow shown;
    if (!shown.exposed)
        return QStringLiteral("the window was not shown");
    TEdit &field = shown.field;
    QApplication::clipboard()->setText(QStringLiteral("Ж\u0301👍🏽"));
    TypedEnd typedEnd;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QString before = field.text();
        perform(field, steps[i]);
        typedEnd.note(field, steps[i], before);
        const QString wrong = broken(field, typedEnd);
        if (!wrong.isEmpty()) {
            if (failedAt)
                *failedAt = i;
            return wrong;
        }
    }
    return {};
}

} // namespace

class TestFieldInvariants : public QObject
{
    Q_OBJECT

private slots:
    void holdsUnderOutsideInput_data();
    void holdsUnderOutsideInput();
    void clickLandsBetweenCharactersNearestThePoint_data();
    void clickLandsBetweenCharactersNearestThePoint();
};

void TestFieldInvariants::holdsUnderOutsideInput_data()
{
    addSessionRows("FIELD_INVARIANTS_SEED", "FIELD_INVARIANTS_STEPS", 250, 12);
}

void TestFieldInvariants::holdsUnderOutsideInput()
{
    QFETCH(quint32, seed);
    QFETCH(int, count);
    QRandomGenerator random(seed);
    QList<Step> steps;
    for (int i = 0; i < count; ++i)
        steps << randomStep(random, 377);
    qsizetype failedAt = -1;
    const QString wrong = failure(steps, &failedAt);
    if (wrong.isEmpty())
        return;
    const QList<Step> shortest = shrink(steps.mid(0, failedAt + 1), [](const QList<Step> &shorter) {
        return !failure(shorter).isEmpty();
    });
    QString report = QStringLiteral("seed %1, step %2: %3; replay: FIELD_INVARIANTS_SEED=%1 FIELD_INVARIANTS_STEPS=%4\n"
                                    "shortest failing list (%5 steps):")
                         .arg(seed).arg(failedAt + 1).arg(wrong).arg(count).arg(shortest.size());
    for (const Step &step : shortest)
        report += "\n  " + step.describe();
    report += "\n  then: " + failure(shortest);
    QFAIL(qPrintable(report));
}

// Emoji that the fonts draw as several glyphs, where the toolkit's line
// answers a point with a position inside the character: a click there lands
// between whole characters, at the place nearest the point.
void TestFieldInvariants::clickLandsBetweenCharactersNearestThePoint_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("a woman shrugging between flags") << QStringLiteral("🇷🇺🤷‍♀️🇷Да");
    QTest::newRow("people with skin tones, a flag after each")
        << QStringLiteral("👩🏽‍⚕️🇷🇺👨🏻‍🦰🇷🇺🧑🏿‍🤝‍🧑🏻🇷🇺 ж");
    QTest::newRow("keycaps and symbols") << QStringLiteral("1️⃣#️⃣☝🏻⚕️ab");
}

void TestFieldInvariants::clickLandsBetweenCharactersNearestThePoint()
{
    QFETCH(QString, text);
    FieldWindow shown;
    QVERIFY(shown.exposed);
    TEdit &field = shown.field;
    field.setText(text);
    field.repaint();
    // Where the cursor is drawn: in the middle of the rectangle the input method is told.
    const auto xOf = [&](int position) {
        const QRect rect = field.cursorRectAt(position);
        return (rect.left() + rect.right() + 1) / 2;
    };
    QList<int> boundaries = {0};
    while (boundaries.last() < text.size())
        boundaries << nextCharacter(text, boundaries.last());
    int strayAnswers = 0; // where the line's own answer is inside a character, or farther
    for (int x = 0; x < xOf(int(text.size())) + 4; ++x) {
        const QPoint point(x, field.height() / 2);
        int nearest = 0;
        for (int boundary : boundaries)
            nearest = std::abs(xOf(boundary) - x) < std::abs(xOf(nearest) - x) ? boundary : nearest;
        const int answer = field.cursorPositionAt(point);
        strayAnswers += int(!boundaries.contains(answer) || std::abs(xOf(answer) - x) > std::abs(xOf(nearest) - x) + 1);
        QTest::mouseClick(&field, Qt::LeftButton, {}, point);
        const int cursor = field.cursorPosition();
        // Within a pixel: the places are drawn at whole pixels, found at 64ths of one.
        QVERIFY2(boundaries.contains(cursor) && std::abs(xOf(cursor) - x) <= std::abs(xOf(nearest) - x) + 1,
                 qPrintable(QStringLiteral("x %1: %2, where %3 is nearer").arg(x).arg(cursor).arg(nearest)));
    }
    // The texts hold such characters, or the test shows nothing.
    QVERIFY(strayAnswers > 0);
}

QTEST_MAIN(TestFieldInvariants)
#include "tst_fieldinvariants.moc"
