// The field's work for each event of a user's session, counted in the units
// its line shapes and draws: within what shows and what changed, plus a
// constant, whatever the text and whatever state the edits leave it in. A
// count, not a time, so it holds on any machine. A failure prints its seed
// and the shortest list of actions that still fails; FIELD_WORK_SEED and
// FIELD_WORK_ACTIONS replay one session or run a long soak.
#include "MouseDrag.h"
#include "RandomSessions.h"
#include "ShownText.h"
#include "TEdit.h"
#include "TForm.h"
#include "PaintCounter.h"
#include "TextKinds.h"

#include <QApplication>
#include <QClipboard>
#include <QRandomGenerator>
#include <QTest>

#include <unicode/ubidi.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <vector>

namespace {

// The length of each text: long enough that work over the whole line stands
// far above the bound.
constexpr int textUnits = 8000;

// What the line may shape or draw beyond what shows and what changed: the
// pieces that stand across the edges of what it looks at, and the characters
// laid out beside each.
constexpr qint64 slack = 768;

enum class Does { Type, Key, Click, DoubleClick, Drag, Jump };

struct Action
{
    Does does = Does::Key;
    QString text;
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;
    int from = 0, to = 0; // a point's x; a jump's place in thousandths of the text

    QString describe() const
    {
        QString units;
        for (QChar unit : text)
            units += QStringLiteral("%1 ").arg(unit.unicode(), 4, 16, QLatin1Char('0'));
        switch (does) {
        case Does::Type: return QStringLiteral("type %1").arg(units.trimmed());
        case Does::Key: return QStringLiteral("key %1").arg(QKeySequence(key | modifiers).toString());
        case Does::Click: return QStringLiteral("click at %1").arg(from);
        case Does::DoubleClick: return QStringLiteral("double-click at %1").arg(from);
        case Does::Drag: return QStringLiteral("drag from %1 to %2").arg(from).arg(to);
        case Does::Jump: return QStringLiteral("cursor to %1/1000 of the text").arg(from);
        }
        return {};
    }
};

Action typed(const QString &text)
{
    Action action;
    action.does = Does::Type;
    action.text = text;
    return action;
}

Action key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    Action action;
    action.key = key;
    action.modifiers = modifiers;
    return action;
}

Action jump(int permille)
{
    Action action;
    action.does = Does::Jump;
    action.from = permille;
    return action;
}

Action pointed(Does does, int from, int to = 0)
{
    Action action;
    action.does = does;
    action.from = from;
    action.to = to;
    return action;
}

Action randomAction(QRandomGenerator &random, int width)
{
    static const QStringList pieces = {
        QStringLiteral("а"), QStringLiteral("x"), QStringLiteral(" "), QStringLiteral("е\u0301"),
        QStringLiteral("\u0301"), QStringLiteral("👍🏽"), QStringLiteral("🇷🇺"), QStringLiteral("\U0001F1F7"),
        QStringLiteral("中"), QStringLiteral("\u200D"), QStringLiteral("🧑‍🦼"), QStringLiteral("\uFE0F"),
        QStringLiteral("\u05D0"), QStringLiteral("\u0627"), QStringLiteral("\t"), QStringLiteral("("),
        QStringLiteral(")"), QStringLiteral("1\uFE0F\u20E3")};
    static const Action keys[] = {
        key(Qt::Key_Backspace), key(Qt::Key_Backspace), key(Qt::Key_Backspace), key(Qt::Key_Delete),
        key(Qt::Key_Left), key(Qt::Key_Right), key(Qt::Key_Home), key(Qt::Key_End),
        key(Qt::Key_End, Qt::ShiftModifier), key(Qt::Key_Home, Qt::ShiftModifier),
        key(Qt::Key_Right, Qt::ControlModifier), key(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier),
        key(Qt::Key_A, Qt::ControlModifier), key(Qt::Key_X, Qt::ControlModifier),
        key(Qt::Key_C, Qt::ControlModifier), key(Qt::Key_V, Qt::ControlModifier),
        key(Qt::Key_Z, Qt::ControlModifier), key(Qt::Key_Y, Qt::ControlModifier)};
    const int roll = random.bounded(100);
    if (roll < 30)
        return typed(pieces[random.bounded(int(pieces.size()))]);
    if (roll < 75)
        return keys[random.bounded(int(std::size(keys)))];
    if (roll < 85)
        return jump(random.bounded(1001));
    Action action;
    action.does = roll < 92 ? Does::Click : roll < 96 ? Does::DoubleClick : Does::Drag;
    action.from = random.bounded(width);
    action.to = random.bounded(-20, width + 20);
    return action;
}

void perform(TEdit &field, const Action &action)
{
    const int y = field.height() / 2;
    switch (action.does) {
    case Does::Type:
        QTest::sendKeyEvent(QTest::Click, &field, Qt::Key_unknown, action.text, Qt::NoModifier);
        break;
    case Does::Key:
        QTest::keyClick(&field, action.key, action.modifiers);
        break;
    case Does::Click:
        QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(action.from, y));
        break;
    case Does::DoubleClick:
        QTest::mouseDClick(&field, Qt::LeftButton, {}, QPoint(action.from, y));
        break;
    case Does::Drag: {
        dragWithMouse(field, QPoint(action.from, y), QPoint(action.to, y));
        break;
    }
    case Does::Jump: {
        const QString text = field.text();
        field.setCursorPosition(wholeCharacterStart(text, int(qint64(text.size()) * action.from / 1000)));
        break;
    }
    }
}

// The work of the events the field has before it, and of those they bring
// about (the paints, and the shaping it does while idle, counted apart).
FieldLayout::Work settle(TEdit &field)
{
    FieldLayout::Work work;
    for (int quiet = 0; quiet < 3;) {
        QApplication::sendPostedEvents();
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        const FieldLayout::Work more = field.takeLayoutWork();
        work.shaped += more.shaped;
        work.drawn += more.drawn;
        work.shapedWhileIdle += more.shapedWhileIdle;
        quiet = more.shaped == 0 && more.drawn == 0 && more.shapedWhileIdle == 0 ? quiet + 1 : 0;
    }
    return work;
}

// The units that show between two points of the field: the positions met
// every two pixels, each step counted up to the units one glyph might hold
// (a family of emoji with skin tones), so that a step from one run to the
// next of the other direction counts no more than that.
qint64 unitsBetween(const TEdit &field, int left, int right)
{
    constexpr int mostInGlyph = 40;
    const int y = field.height() / 2;
    qint64 units = 0;
    for (int x = left, last = field.cursorPositionAt(QPoint(left, y)); x < right;) {
        x = std::min(x + 2, right);
        const int at = field.cursorPositionAt(QPoint(x, y));
        units += std::min(std::abs(at - last), mostInGlyph);
        last = at;
    }
    return units;
}

// The units that differ between two texts: those taken out and those put in.
qint64 changed(const QString &before, const QString &after)
{
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype prefix = 0;
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    return (before.size() - prefix - suffix) + (after.size() - prefix - suffix);
}

// Where, in a line that runs right to left, an emoji starts that nothing
// joins to the character before it, and that stands at the line's level: not
// between two characters that run left to right with nothing between them
// but characters of no direction, and with no number after it before a letter.
std::vector<bool> emojiAtLineLevel(const QString &text)
{
    const int length = int(text.size());
    const auto direction = [&](int at) {
        const QChar::Direction of = QChar::direction(codePointAt(text, at));
        if (text[at].isLowSurrogate())
            return 0;
        if (of == QChar::DirL)
            return 1;
        return of == QChar::DirR || of == QChar::DirAL ? -1 : of == QChar::DirEN || of == QChar::DirAN ? 2 : 0;
    };
    std::vector<int> after(length + 1, -1); // the next strong character's direction, a number as 2
    for (int at = length - 1; at >= 0; --at)
        after[at] = direction(at) ? direction(at) : after[at + 1];
    std::vector<bool> places(length, false);
    for (int at = 1, before = direction(0) == 1 ? 1 : -1; at < length; ++at) {
        const bool emoji = !text[at].isLowSurrogate() && text[at - 1] != QChar(0x200D)
                           && u_hasBinaryProperty(UChar32(codePointAt(text, at)), UCHAR_EXTENDED_PICTOGRAPHIC);
        places[at] = emoji && !(before == 1 && after[at] == 1) && after[at] != 2 && direction(at) == 0;
        before = direction(at) == 1 ? 1 : direction(at) ? -1 : before;
    }
    return places;
}

// The level the bidirectional algorithm gives each unit of the text, a line
// that runs right to left where `rightToLeft`.
std::vector<UBiDiLevel> levelsOf(const QString &text, bool rightToLeft)
{
    UErrorCode status = U_ZERO_ERROR;
    UBiDi *bidi = ubidi_openSized(int(text.size()), 0, &status);
    ubidi_setPara(bidi, reinterpret_cast<const UChar *>(text.utf16()), int(text.size()), rightToLeft ? 1 : 0, nullptr,
                  &status);
    const UBiDiLevel *levels = U_SUCCESS(status) ? ubidi_getLevels(bidi, &status) : nullptr;
    std::vector<UBiDiLevel> found = levels ? std::vector<UBiDiLevel>(levels, levels + text.size())
                                           : std::vector<UBiDiLevel>(text.size(), rightToLeft ? 1 : 0);
    ubidi_close(bidi);
    return found;
}

// True where a bracket stands between a tab and the letter or number
// nearest it on either side at another level than the direction that one
// gives a neutral (a number after a letter that runs left to right runs that
// way, else right to left; the line's ends run its way), or a pair of
// brackets holds a tab: the direction such a bracket takes comes from all
// its pair holds.
bool bracketsByTabs(const QString &text, bool rightToLeft)
{
    const auto bracket = [&](int at) { return QStringView(u"()[]{}").contains(text[at]); };
    const std::vector<UBiDiLevel> levels = levelsOf(text, rightToLeft);
    std::vector<int> towards(text.size(), 0); // 1 left to right, -1 right to left, 0 for none
    for (int at = 0, letter = rightToLeft ? -1 : 1; at < text.size(); ++at) {
        switch (QChar::direction(codePointAt(text, at))) {
        case QChar::DirL: towards[at] = letter = 1; break;
        case QChar::DirR: case QChar::DirAL: towards[at] = letter = -1; break;
        case QChar::DirEN: towards[at] = letter; break;
        case QChar::DirAN: towards[at] = -1; break;
        default: break;
        }
        towards[at] = text[at].isLowSurrogate() ? 0 : towards[at];
    }
    const auto against = [&](int at, int direction) { return bracket(at) && (levels[at] % 2 != 0) != (direction < 0); };
    const int line = rightToLeft ? -1 : 1;
    for (int tab = int(text.indexOf(u'\t')); tab >= 0; tab = int(text.indexOf(u'\t', tab + 1))) {
        int before = tab - 1, after = tab + 1;
        while (before >= 0 && !towards[before])
            --before;
        while (after < text.size() && !towards[after])
            ++after;
        for (int at = before + 1; at < tab; ++at)
            if (against(at, before >= 0 ? towards[before] : line))
                return true;
        for (int at = tab + 1; at < after; ++at)
            if (against(at, after < text.size() ? towards[after] : line))
                return true;
    }
    // Paired as the bidirectional algorithm pairs them: a closing bracket
    // with the nearest open one of its kind, closing all opened after it.
    QList<std::pair<QChar, int>> open; // the closing bracket each waits for, and where it opened
    for (int at = 0; at < text.size(); ++at) {
        const qsizetype kind = QStringView(u"([{").indexOf(text[at]);
        if (kind >= 0 && open.size() < 63) {
            open.append({QStringView(u")]}")[kind], at});
            continue;
        }
        for (qsizetype index = open.size() - 1; index >= 0; --index) {
            if (open[index].first != text[at])
                continue;
            const qsizetype tab = text.indexOf(u'\t', open[index].second);
            if (tab >= 0 && tab < at)
                return true;
            open.resize(index);
            break;
        }
    }
    return false;
}

// Known limits, not judged here: beside text that runs right to left, the
// field lays out as one piece a stretch where no piece may start: with no
// letter of the line's own direction, nor a space before a letter of the
// other, where a long run against the line is cut apart; where the line runs
// left to right, nor between emoji (a letter of Hebrew among emoji after a
// Latin letter); where it runs right to left, between emoji that stand
// between two characters that run left to right (flags' letters among them),
// or before a number; and it lays out whole a line with tabs there whose
// brackets stand by a tab otherwise than the letters by it, or hold one
// (see bracketsByTabs()). Its work is then bounded by that text, not by
// what shows.
// So is a line with an embedding or an override, laid out whole, and an
// isolate longer than that (one that no PDI closes, to the line's end),
// which stands in one piece; no piece starts inside an isolate.
bool knownLimit(const QString &text)
{
    constexpr int far = 1024;
    if (std::any_of(text.begin(), text.end(), [](QChar unit) { return unit >= QChar(0x202A) && unit <= QChar(0x202E); }))
        return true;
    std::vector<bool> isolated(text.size(), false);
    for (int at = 0, open = 0, start = 0; at <= text.size(); ++at) {
        const QChar::Direction direction = at < text.size() ? text[at].direction() : QChar::DirPDI;
        const bool opens = direction == QChar::DirLRI || direction == QChar::DirRLI || direction == QChar::DirFSI;
        start = opens && open == 0 ? at : start;
        open += opens;
        if (direction != QChar::DirPDI || open == 0)
            continue;
        if (--open > 0 && at < text.size())
            continue;
        if (at + 1 - start > far)
            return true;
        std::fill(isolated.begin() + start, isolated.begin() + std::min(at + 1, int(text.size())), true);
        open = 0;
    }
    const auto strong = [&](int at) {
        const char32_t code = codePointAt(text, at);
        // A pair's second half counts with its first; nothing cuts before a flag's letter.
        if (text[at].isLowSurrogate() || (code >= 0x1F1E6 && code <= 0x1F1FF))
            return 0;
        switch (QChar::direction(code)) {
        case QChar::DirL: return 1;
        case QChar::DirR: case QChar::DirAL: return -1;
        default: return 0;
        }
    };
    int line = 0, rightToLeft = 0;
    for (int at = 0; at < text.size(); ++at) {
        // A flag's letter runs left to right too, and turns the line so.
        const bool leftToRight = !text[at].isLowSurrogate() && QChar::direction(codePointAt(text, at)) == QChar::DirL;
        line = line || isolated[at] ? line : leftToRight ? 1 : strong(at);
        rightToLeft += strong(at) < 0;
    }
    if (rightToLeft == 0)
        return false;
    if (text.contains(u'\t') && bracketsByTabs(text, line < 0))
        return true;
    const std::vector<bool> betweenEmoji = line < 0 ? emojiAtLineLevel(text) : std::vector<bool>(text.size());
    int lastStart = -1;
    for (int at = 0; at < text.size(); ++at) {
        if (isolated[at] || (at > 0 && isolated[at - 1]))
            continue;
        if (strong(at) == line || (strong(at) == -line && at > 0 && text[at - 1] == u' ') || betweenEmoji[at])
            lastStart = at;
        else if (at - lastStart > far)
            return true;
    }
    return false;
}

// Runs the actions on a field holding `text`; what went past the bound, and after which action.
QString failure(const QString &text, const QList<Action> &actions, qsizetype *failedAt = nullptr)
{
    QWidget window;
    window.setFont(TForm::defaultFont());
    window.resize(409, 120);
    TEdit field(&window);
    field.setGeometry(16, 80, 377, 21);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return QStringLiteral("the window was not shown");
    field.setFocus();
    QApplication::clipboard()->setText(QStringLiteral("Ж\u0301👍🏽"));
    field.setText(text);
    field.setCursorPosition(0);
    settle(field); // shaped all and shown, as a user finds it after a paste
    PaintCounter painted(&field);
    const int width = field.width();
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const QString before = field.text();
        // What it looks at: the view, and as far again on either side,
        // where the next moves go.
        const qint64 aroundBefore = unitsBetween(field, -width, 2 * width);
        const int paintsBefore = painted.paints;
        perform(field, actions[i]);
        const FieldLayout::Work work = settle(field);
        if (knownLimit(before) || knownLimit(field.text()))
            continue;
        const qint64 around = aroundBefore + unitsBetween(field, -width, 2 * width);
        const qint64 change = changed(before, field.text());
        const qint64 paints = painted.paints - paintsBefore;
        const qint64 shown = unitsBetween(field, 0, width);
        QString wrong;
        if (work.shaped > around + change + slack)
            wrong = QStringLiteral("shaped %1 units, with %2 about the view and %3 changed")
                        .arg(work.shaped).arg(around).arg(change);
        else if (work.drawn > paints * (shown + slack))
            wrong = QStringLiteral("drew %1 units in %2 paints, with %3 in view").arg(work.drawn).arg(paints).arg(shown);
        if (!wrong.isEmpty()) {
            if (failedAt)
                *failedAt = i;
            return wrong;
        }
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Action)

class TestFieldWork : public QObject
{
    Q_OBJECT

private slots:
    void boundedByWhatShowsAndChanged_data();
    void boundedByWhatShowsAndChanged();
};

void TestFieldWork::boundedByWhatShowsAndChanged_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<QList<Action>>("actions");
    const int count = qEnvironmentVariableIsSet("FIELD_WORK_ACTIONS") ? qEnvironmentVariableIntValue("FIELD_WORK_ACTIONS") : 40;
    const bool oneSeed = qEnvironmentVariableIsSet("FIELD_WORK_SEED");
    const quint32 first = oneSeed ? qEnvironmentVariable("FIELD_WORK_SEED").toUInt() : 1;
    const quint32 last = oneSeed ? first : 3;
    for (const TextKind &kind : textKinds())
        for (quint32 seed = first; seed <= last; ++seed) {
            QRandomGenerator random(seed);
            QList<Action> actions;
            for (int i = 0; i < count; ++i)
                actions << randomAction(random, 377);
            QTest::addRow("%s, seed %u", kind.name, seed)
                << QString::fromLatin1(kind.name) << kind.make(textUnits) << seed << actions;
        }
    // A letter of Hebrew before emoji that all run no way of their own: the
    // line runs right to left, and is cut between them.
    const QString hebrewAmongEmoji = QStringLiteral("\u05D0")
                                     + QStringLiteral("😀👍🏽🧑‍🦼🤣🙈").repeated(textUnits / 14);
    for (quint32 seed = first; seed <= last; ++seed) {
        QRandomGenerator random(seed);
        QList<Action> actions;
        for (int i = 0; i < count; ++i)
            actions << randomAction(random, 377);
        QTest::addRow("Hebrew among emoji, seed %u", seed) << QStringLiteral("Hebrew among emoji") << hebrewAmongEmoji
                                                           << seed << actions;
    }
    // Isolates of both directions in lines of each, nested, with numbers
    // and brackets beside them: cut outside them as any other line, and
    // isolates opened and closed as the session goes.
    const auto repeatedTo = [](const QString &text) { return text.repeated(textUnits / text.size()); };
    const QList<std::pair<const char *, QString>> isolated = {
        {"Hebrew isolated in Russian", repeatedTo(QStringLiteral("Съешь же ещё \u2067שלום, 42 עולם\u2069 этих (булок), "))},
        {"Latin isolated in Hebrew", repeatedTo(QStringLiteral("שלום עולם \u2066Hello (world) 12\u2069 מה "))},
        {"nested isolates", repeatedTo(QStringLiteral("Hello \u2067שלום \u2066abc \u2068עולם\u2069 12\u2069 x\u2069 world "))},
        {"isolates, no right to left outside", repeatedTo(QStringLiteral("Привет \u2068שלום\u2069 мир, \u2066abc\u2069 "))}};
    static const QStringList isolateUnits = {QStringLiteral("\u2066"), QStringLiteral("\u2067"), QStringLiteral("\u2068"),
                                             QStringLiteral("\u2069")};
    for (const auto &[name, text] : isolated)
        for (quint32 seed = first; seed <= last; ++seed) {
            QRandomGenerator random(seed);
            QList<Action> actions;
            for (int i = 0; i < count; ++i)
                actions << (random.bounded(8) ? randomAction(random, 377)
                                              : typed(isolateUnits[random.bounded(int(isolateUnits.size()))]));
            QTest::addRow("%s, seed %u", name, seed) << QString::fromLatin1(name) << text << seed << actions;
        }
    if (oneSeed)
        return;
    // States an edit leaves the line in that once sent it to work on all of
    // it: a joiner left joining nothing, by a Backspace that stops inside an
    // emoji sequence, held and pressed again; the line's direction turned and
    // turned back by a letter at its start, then moves and selections; a key
    // among flags.
    const QString emoji = textOfKind("emoji", textUnits), arabic = textOfKind("Arabic", textUnits);
    QList<Action> backspaces = {key(Qt::Key_End), typed(QStringLiteral("🧑‍🦼"))};
    for (int i = 0; i < 12; ++i)
        backspaces << key(Qt::Key_Backspace);
    QTest::newRow("emoji, a joiner left by a Backspace at the end") << QStringLiteral("emoji") << emoji << 0u << backspaces;
    backspaces[0] = jump(500);
    QTest::newRow("emoji, Backspaces in the middle") << QStringLiteral("emoji") << emoji << 0u << backspaces;
    QTest::newRow("emoji, a joiner typed at the end")
        << QStringLiteral("emoji") << emoji << 0u
        << QList<Action>{key(Qt::Key_End), typed(QStringLiteral("\u200D")), typed(QStringLiteral("x"))};
    QTest::newRow("Arabic, a letter typed at the start and taken back")
        << QStringLiteral("Arabic") << arabic << 0u
        << QList<Action>{key(Qt::Key_Home), typed(QStringLiteral("x")), key(Qt::Key_Backspace), key(Qt::Key_End),
                         key(Qt::Key_Home), key(Qt::Key_End, Qt::ShiftModifier), key(Qt::Key_Home, Qt::ShiftModifier),
                         key(Qt::Key_Right, Qt::ControlModifier), key(Qt::Key_Right, Qt::ControlModifier)};
    // A jump into the run of flags, which is cut between two of them as
    // elsewhere between two emoji.
    QTest::newRow("emoji, a jump among flags") << QStringLiteral("emoji") << emoji << 0u << QList<Action>{jump(440)};
    // The flags of the longest emoji text, with what stands before and after them.
    const QString allEmoji = textOfKind("emoji", 32766);
    const int flagsAt = int(allEmoji.indexOf(QStringLiteral("🇦🇨")));
    const int from = wholeCharacterStart(allEmoji, std::max(0, flagsAt - textUnits / 2));
    const QString aboutFlags = allEmoji.sliced(from, wholeCharacterStart(allEmoji, from + textUnits) - from);
    QList<Action> flags = {jump(500)};
    for (const QString &text : {QStringLiteral("🇷🇺"), QStringLiteral("x"), QStringLiteral("\U0001F1F7")})
        flags << typed(text) << key(Qt::Key_Left) << typed(text) << key(Qt::Key_Backspace) << key(Qt::Key_Right)
              << key(Qt::Key_Backspace);
    QTest::newRow("emoji, keys among flags") << QStringLiteral("emoji") << aboutFlags << 0u << flags;
    // A long run against the line that once was laid out in one piece: after
    // a letter with a mark and a joiner; before a letter with a mark, pasted
    // or typed; held by a pair of brackets typed before it and inside it;
    // and the line turned by a long change and turned back.
    const Action paste = key(Qt::Key_V, Qt::ControlModifier);
    QTest::newRow("Arabic, a joiner after a letter with a mark at the start")
        << QStringLiteral("Arabic") << arabic << 0u
        << QList<Action>{typed(QStringLiteral("е\u0301")), typed(QStringLiteral("\u200D"))};
    QTest::newRow("Arabic, a letter with a mark pasted at the start and near the run's end")
        << QStringLiteral("Arabic") << arabic << 0u << QList<Action>{paste, pointed(Does::Click, 121), paste};
    QTest::newRow("Arabic, a bracket before the run, and one typed inside it that pairs with it")
        << QStringLiteral("Arabic") << arabic << 0u
        << QList<Action>{paste, typed(QStringLiteral("(")), jump(896), typed(QStringLiteral(")"))};
    QTest::newRow("Arabic, a long selection replaced by a letter that turns the line, and undone")
        << QStringLiteral("Arabic") << arabic << 0u
        << QList<Action>{jump(426), key(Qt::Key_Home, Qt::ShiftModifier), typed(QStringLiteral("中")),
                         key(Qt::Key_Z, Qt::ControlModifier)};
    QTest::newRow("Arabic, a flag's letter alone with a mark typed after the run's start")
        << QStringLiteral("Arabic") << arabic << 0u
        << QList<Action>{key(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier), typed(QStringLiteral("🇷🇺")),
                         jump(728), typed(QStringLiteral("\U0001F1F7")), typed(QStringLiteral("\u0301"))};
    QTest::newRow("Arabic, a flag at the start, then a letter with a mark")
        << QStringLiteral("Arabic") << arabic << 0u
        << QList<Action>{typed(QStringLiteral("🇷🇺")), pointed(Does::Drag, 13, 15), typed(QStringLiteral("е\u0301"))};
}

void TestFieldWork::boundedByWhatShowsAndChanged()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(quint32, seed);
    QFETCH(QList<Action>, actions);
    qsizetype failedAt = -1;
    const QString wrong = failure(text, actions, &failedAt);
    if (wrong.isEmpty())
        return;
    const QList<Action> shortest = shrink(actions.mid(0, failedAt + 1), [&](const QList<Action> &shorter) {
        return !failure(text, shorter).isEmpty();
    });
    QString report = QStringLiteral("%1, seed %2, action %3: %4; replay: FIELD_WORK_SEED=%2 FIELD_WORK_ACTIONS=%5\n"
                                    "shortest failing list (%6 actions) on %7 units of %1:")
                         .arg(kind).arg(seed).arg(failedAt + 1).arg(wrong).arg(actions.size()).arg(shortest.size())
                         .arg(text.size());
    for (const Action &action : shortest)
        report += "\n  " + action.describe();
    report += "\n  then: " + failure(text, shortest);
    QFAIL(qPrintable(report));
}

QTEST_MAIN(TestFieldWork)
#include "tst_fieldwork.moc"
