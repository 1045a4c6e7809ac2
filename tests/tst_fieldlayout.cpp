// The field's line, laid out in pieces, against one layout of the whole line
// by the toolkit: where each position stands, and which position a point
// anywhere along the line falls to, at the toolkit's resolution of a 64th of
// a pixel. Typed in steps too, so that pieces are cut again as they change.
// Where the toolkit's line answers a point far from it, the nearest position.
// The reach of colour pictures, read from their font's metrics, against the
// font's own measure of each.
// Which code points are pictographs, against ICU.
#include "ClusterShapes.h"
#include "FieldLayout.h"
#include "LineCharacters.h"
#include "ShownText.h"
#include "TForm.h"
#include "TextKinds.h"

#include <QFontMetricsF>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <memory>

class TestFieldLayout : public QObject
{
    Q_OBJECT

private slots:
    void sameAsWholeLine_data();
    void sameAsWholeLine();
    void pictureReach_data();
    void pictureReach();
    void rightToLeftAfterMostTakenAway_data();
    void rightToLeftAfterMostTakenAway();
    void pictographsAsIcuTellsThem();
    void editReachingFar_data();
    void editReachingFar();
    void cutAnewStandsAsWide_data();
    void cutAnewStandsAsWide();
    void pointOverEmojiAfterRun();
    void emptiedAsMadeEmpty_data();
    void emptiedAsMadeEmpty();
};

namespace {

// The toolkit's layout of the whole line, as its field lays it out.
std::unique_ptr<QTextLayout> wholeLine(const QString &text)
{
    auto whole = std::make_unique<QTextLayout>(text, TForm::defaultFont());
    QTextOption option;
    option.setTextDirection(Qt::LayoutDirectionAuto);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    whole->setTextOption(option);
    whole->beginLayout();
    whole->createLine();
    whole->endLayout();
    return whole;
}

// What differs, the first few of it, or nothing.
QString differences(const FieldLayout &layout, const QString &text)
{
    const std::unique_ptr<QTextLayout> whole = wholeLine(text);
    const QTextLine line = whole->lineAt(0);
    QStringList found;
    // As wide as the line: a line shorter than the view is placed by it.
    if (qAbs(layout.naturalWidth() - line.naturalTextWidth()) > 1e-6)
        found << QStringLiteral("%1 wide, not %2").arg(layout.naturalWidth()).arg(line.naturalTextWidth());
    for (int position = 0; position <= text.size() && found.size() < 4; ++position)
        if (qAbs(layout.cursorToX(position) - line.cursorToX(position)) > 1e-6)
            found << QStringLiteral("position %1 at %2, not %3")
                         .arg(position).arg(layout.cursorToX(position)).arg(line.cursorToX(position));
    for (int at = -64; at < (line.naturalTextWidth() + 1) * 64 && found.size() < 8; ++at) {
        const qreal x = at / 64.0;
        if (layout.xToCursor(x) != line.xToCursor(x))
            found << QStringLiteral("x %1 falls to %2, not %3").arg(x).arg(layout.xToCursor(x)).arg(line.xToCursor(x));
    }
    return found.join(QStringLiteral("; "));
}

// The text's characters (grapheme clusters).
QStringList charactersOf(const QString &text)
{
    QStringList characters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype start = 0, end = finder.toNextBoundary(); end > 0; start = end, end = finder.toNextBoundary())
        characters << text.sliced(start, end - start);
    return characters;
}

// The text with every `step`th unit a tab.
QString tabbedEvery(QString text, int step)
{
    for (qsizetype at = step - 1; at < text.size(); at += step)
        text[at] = u'\t';
    return text;
}

// How tall the font measures the text's glyphs together, each where it stands.
qreal inkHeightOf(const QString &text, const QFont &font)
{
    qreal top = 0, bottom = 0;
    bool any = false;
    for (const QString &character : charactersOf(text)) {
        const QRectF rect = QFontMetricsF(font).boundingRect(character);
        if (rect.bottom() <= rect.top())
            continue;
        top = any ? std::min(top, rect.top()) : rect.top();
        bottom = any ? std::max(bottom, rect.bottom()) : rect.bottom();
        any = true;
    }
    return any ? bottom - top : 0;
}

} // namespace

void TestFieldLayout::sameAsWholeLine_data()
{
    QTest::addColumn<QString>("text");
    for (const TextKind &kind : textKinds())
        QTest::newRow(kind.name) << kind.make(400);
    // Stretches of the emoji further on, where fonts draw many of them as
    // several glyphs: keycaps and symbols from the window's font beside
    // colour pictures, people with skin tones and what they do, couples
    // with hearts.
    const QString emoji = textOfKind("emoji", 32766);
    for (int from : {2200, 16000, 24000, 29000, 32300}) {
        const int start = wholeCharacterStart(emoji, from), end = wholeCharacterStart(emoji, from + 400);
        QTest::addRow("emoji from %d", from) << emoji.sliced(start, end - start);
    }
    // Joiners that join no emoji after them, as a Backspace through a
    // sequence leaves them: before a letter, a space, a flag, and at the end.
    QString dangling = emoji.first(wholeCharacterStart(emoji, 300));
    for (int at : {280, 200, 120, 60})
        dangling.insert(wholeCharacterStart(dangling, at), QStringLiteral("🧑\u200D") + (at == 200 ? u' ' : at == 120 ? u'x' : u'a'));
    QTest::newRow("emoji with joiners that join nothing") << dangling + QStringLiteral("🧑\u200D");
    QTest::newRow("joiners that join nothing beside letters")
        << QStringLiteral("abc🧑\u200Dx 👍🏽\u200D\u200D🇷🇺 ж\u200D🧑‍🦼\u200D").repeated(12);
    // A flag's letter alone among flags: the font draws it alone and pairs
    // the letters after it one on, across the toolkit's steps, which pair
    // them from the first; the toolkit takes all those for one cluster, up
    // to where the pairs meet again: after another letter alone, or where
    // the font draws two letters left between flags as an unknown flag.
    const QString flags = QStringLiteral("🇷🇺").repeated(20), letter = QStringLiteral("\U0001F1E9");
    QTest::newRow("flags, a letter alone among them") << QString(flags).insert(40, letter);
    QTest::newRow("flags, a letter alone inside a flag") << QString(flags).insert(42, letter);
    QTest::newRow("flags, two letters alone") << QString(flags).insert(60, letter).insert(20, letter);
    QTest::newRow("flags of several countries, a letter alone")
        << QString(QStringLiteral("🇦🇩🇪🇸🇺🇸🇸🇪🇩🇪🇫🇷").repeated(6)).insert(40, QStringLiteral("\U0001F1E6"));
    QTest::newRow("flags, a letter alone and an unknown flag")
        << flags.first(32) + QStringLiteral("\U0001F1FD🇦🇩\U0001F1F6\U0001F1FF") + flags.first(32);
    // Flags right after a sequence of joined emoji, whose letters the
    // toolkit's steps pair one on where its pictograph ends the sequence,
    // while the font pairs them from the first: a glyph and a step meet
    // nowhere in the run, which is laid out whole; the same with a letter alone.
    const QString family = QStringLiteral("👨‍👩‍👧");
    QTest::newRow("flags after joined emoji") << family + flags.repeated(3) + QStringLiteral(" x");
    QTest::newRow("flags after joined emoji, a letter alone") << family + QString(flags).insert(40, letter);
    // Emoji drawn as several glyphs after a character of no script the
    // toolkit knows, a half of a surrogate pair or one its tables have not
    // met, and a Latin letter: over them the toolkit answers the end of the
    // letter's item, which holds that character and all after it.
    const QString heroes = QStringLiteral("🦸🏽\u200D♀\uFE0F").repeated(3) + u'x';
    QTest::newRow("emoji of several glyphs after half a surrogate pair") << QChar(0xDD34) + heroes;
    QTest::newRow("emoji of several glyphs after an unknown character") << QChar(0x0378) + heroes;
    // The same after a Chinese letter: the Chinese item goes on over that
    // character to the Latin letter, and the piece of the emoji is led by the
    // Chinese letter, not by that character, so that the Latin letter starts
    // an item of its own in its line too.
    QTest::newRow("emoji of several glyphs after a Chinese letter and half a surrogate pair")
        << QStringLiteral("中") + QChar(0xDD34) + heroes;
    // Text that runs right to left typed after a long text without any:
    // the line is cut anew.
    QTest::newRow("right to left typed after the mixed text") << textOfKind("mixed", 400) + QStringLiteral("שלום AV");
    QTest::newRow("right to left typed after flags")
        << QStringLiteral("Hello, ") + QStringLiteral("🇷🇺").repeated(40) + QStringLiteral("привет 🇷🇺🇷🇺שלום AV");
    QTest::newRow("tabs beside right to left") << QStringLiteral("Съешь\tже שלום עולם\tещё (этих) булок, ").repeated(10);
    QTest::newRow("tabs, right to left")
        << QStringLiteral("يعد البرنامج\tأحرف السطر (ويعرض) العدد\tبعد كل تغيير، في عام 2026 ").repeated(6);
    // Tabs beside text that runs right to left with neutrals and numbers
    // next to them, which take their direction from across the tab; in a
    // line that runs left to right, in Hebrew, inside and beside long runs
    // of Arabic, and in Arabic, where a number after a tab is an Arabic one.
    QTest::newRow("tabs beside right to left, neutrals and numbers by them")
        << QStringLiteral("Съешь שלום.\t.עולם 42\tещё булок\tשלום, 12\t- mir \t\t7 שלום\t").repeated(8);
    // Neutrals and a number after a tab that follows a letter of Hebrew, in a
    // line that runs left to right: they take the script of that letter
    // across the tab, as the piece after the tab must too.
    QTest::newRow("tabs after Hebrew, neutrals and a number after them")
        << QStringLiteral("Привет, Hello א\t. 42 x שלום.\t, 12 ж ").repeated(4);
    // Emoji right after tabs, some drawn as several glyphs, over which the
    // toolkit answers a point as the script their run takes across the tab
    // has it: after Hebrew in a line that runs left to right, after Latin in
    // one that runs right to left.
    QTest::newRow("emoji after tabs beside right to left")
        << QStringLiteral("Привет, Hello א\t☝🏻Hello שלום.\t✌🏽 42 x ע\t©️ж مرحبا\t🤣 abc\t❤️ ").repeated(4);
    QTest::newRow("emoji after tabs in Hebrew")
        << QStringLiteral("שלום עולם\t☝🏻 מה abc\t✌🏽 42 world.\t↔️ שלום\t👍🏽 ").repeated(4);
    // Brackets between a tab and the letter or number nearest it: a pair
    // that stands at the level of that letter's direction, or a bracket that
    // pairs with none, by a tab after Hebrew in a line that runs left to
    // right, and after Latin in one that runs right to left; and pairs that
    // a neutral across the tab takes another direction from than from that
    // letter, left to right of Hebrew or in brackets after it.
    QTest::newRow("brackets by tabs beside right to left")
        << QStringLiteral("Привет, Hello א\t(א) x שלום (עולם)\t(12) א abc\t[def] 12 שלום\t[שלום] ע (\t. א ").repeated(4);
    QTest::newRow("brackets by tabs in Hebrew")
        << QStringLiteral("שלום עולם, Hello (abc)\t(x) שלום\t(א) abc [def]\t. (12) ש ").repeated(4);
    QTest::newRow("brackets by tabs standing otherwise than the letters by them")
        << QStringLiteral("Привет, Hello (א)\t(א) x abc (שלום)\t. (א) ש Hello א (\t(א abc) ש ").repeated(4);
    QTest::newRow("tabs in Hebrew")
        << QStringLiteral("שלום עולם\tHello, 42\t.מה\tworld. \t12 שלום (abc) def.\t\t-x ").repeated(8);
    const QString arabicWords = QStringLiteral("يعد البرنامج أحرف السطر ويعرض العدد بعد كل تغيير، في عام 2026 وبسرعة. ");
    QTest::newRow("tabs inside a long Arabic run") << QStringLiteral("f") + tabbedEvery(arabicWords.repeated(13), 300);
    QTest::newRow("tabs beside a long Arabic run")
        << QStringLiteral("Hello\t") + textOfKind("Arabic", 300) + QStringLiteral(".\t, world ") + textOfKind("Arabic", 300)
               + QStringLiteral("\t12 x\t") + arabicWords.repeated(4) + QStringLiteral("\t");
    QTest::newRow("tabs in Arabic, numbers after them") << tabbedEvery(arabicWords.repeated(8), 37);
    QTest::newRow("right to left in brackets") << QStringLiteral("Hello (שלום, world! עולם) 42 ").repeated(12);
    // Whose last glyph, a letter that runs left to right, reaches past its
    // advance, and in pieces: the line is as much wider at its right end.
    QTest::newRow("right to left, a Cyrillic letter last")
        << QStringLiteral(", ") + textOfKind("Arabic", 300).left(69) + QStringLiteral("а");
    QTest::newRow("right to left, long, a Latin letter last") << textOfKind("Arabic", 1200) + QStringLiteral("f");
    QTest::newRow("right to left, words of both directions in brackets")
        << QStringLiteral("مرحبا (Hello, world! عالم world عالم world) 42 عالم ").repeated(8);
    // Long runs against the line, cut into pieces that follow each other
    // the run's way: a letter at the start of a long text of the other
    // direction, and such runs between words, numbers and brackets.
    QTest::newRow("Arabic, a Latin letter at the start") << QStringLiteral("f") + textOfKind("Arabic", 8000);
    QTest::newRow("Hebrew, a Cyrillic word at the start")
        << QStringLiteral("Привет, ") + QStringLiteral("שלום עולם, 42 (מה) ").repeated(40);
    QTest::newRow("Arabic runs between Latin words")
        << (QStringLiteral("Hello, world 12: ") + QStringLiteral("مرحبا بالعالم 2026 ").repeated(20)).repeated(4);
    QTest::newRow("Latin runs in right to left")
        << (QStringLiteral("שלום, ") + QStringLiteral("Hello (world) 42, ").repeated(20)).repeated(4);
    QTest::newRow("Arabic with Latin inside, a Latin letter at the start")
        << QStringLiteral("x ") + QStringLiteral("مرحبا Hello عالم 7 ").repeated(60);
    // A long run in brackets, which take the line's direction, or the run's
    // after a number; the same with a bracket typed before all (see
    // sameAsWholeLine), which pairs with none.
    const QString arabicRun = textOfKind("Arabic", 1200);
    QTest::newRow("a long Arabic run in brackets, left to right")
        << QStringLiteral("(Hello, (") + arabicRun + QStringLiteral(") world)");
    QTest::newRow("a long Arabic run in brackets after a number")
        << QStringLiteral("Hello 12 (") + arabicRun + QStringLiteral(") world");
    QTest::newRow("a long Arabic run, a bracket inside it to the end")
        << QStringLiteral("Hello ") + QString(arabicRun).insert(600, QStringLiteral("(")) + QStringLiteral(") world");
    // A pair that holds most of a line that runs right to left, cut inside
    // where its brackets stand as their letters beside them alone set them;
    // not where a Latin or Cyrillic letter on both sides of a bracket would
    // turn it, whose pair holds Arabic; nor where a pair closes a bracket
    // opened inside it, which a piece after the cut would pair.
    const QString arabic = textOfKind("Arabic", 700);
    QTest::newRow("right to left, a pair holding most of the line")
        << arabic.first(20) + u'(' + arabic.sliced(20, 600) + u')' + arabic.sliced(620);
    QTest::newRow("right to left, a pair holding Arabic, Latin letters by its brackets")
        << arabic.first(20) + QStringLiteral("x(y") + arabic.sliced(20, 400) + QStringLiteral("a)b") + arabic.sliced(420, 100);
    QTest::newRow("right to left, a pair holding Arabic, Cyrillic by one bracket, a number by the other")
        << arabic.first(20) + QStringLiteral("ж (ж ") + arabic.sliced(20, 400) + QStringLiteral(" 12) ") + arabic.sliced(420, 100);
    QTest::newRow("right to left, a pair holding Arabic and a bracket it closes")
        << arabic.first(20) + u'(' + arabic.sliced(20, 300) + QStringLiteral(" x [yمرحبا)مرحباz] w ")
               + arabic.sliced(320, 100);
    // After a long run, a space with a mark or a flag before a Latin word:
    // a piece's own line that starts with a character with marks answers a
    // point on it otherwise than the whole line.
    const auto afterLongRun = [](const QString &after) {
        QString arabic = textOfKind("Arabic", 923);
        return QStringLiteral("xёж ") + arabic.insert(892, after) + QStringLiteral("xxxxx🇷🇺");
    };
    QTest::newRow("a long run, a space with a mark, a Latin word") << afterLongRun(QStringLiteral("\u0301Hello "));
    QTest::newRow("a long run, a flag, a Latin word") << afterLongRun(QStringLiteral("🇷🇺Hello "));
    QTest::newRow("a long run, a Latin letter with a mark") << afterLongRun(QStringLiteral("e\u0301Hello "));
    // A long run right after a letter with a mark and a joiner, which take
    // the run's level but end the letter: the run is cut from the letter
    // after them. And a letter with a mark right after a long run, which its
    // piece's line answers a point on as the whole line does.
    const QString greetings = QStringLiteral("مرحبا بالعالم ").repeated(25).chopped(1);
    QTest::newRow("a long run after a letter with a mark and a joiner")
        << QStringLiteral("е\u0301\u200D") + greetings + QStringLiteral(" x");
    QTest::newRow("a long Latin run in Arabic after a letter with a mark and a joiner")
        << QStringLiteral("ع\u0651\u200D") + QStringLiteral("Hello world ").repeated(25) + QStringLiteral("ع");
    QTest::newRow("a long run, a Cyrillic letter with a mark right after it")
        << QStringLiteral("x ") + greetings + QStringLiteral("ж\u0301. xx");
    QTest::newRow("a long run, a flag's letter alone with a mark right after it")
        << QStringLiteral("x ") + greetings + QStringLiteral("\U0001F1F7\u0301Hello xx");
    // A long Latin run in Hebrew, one of its pieces led by a flag, which
    // has no script of its own: the whole line gives the flag, and the space
    // after it, the script of the Cyrillic word before, so the space is not
    // kerned with the Latin letter after it.
    QTest::newRow("a long Latin run in Hebrew, a flag after a Cyrillic word")
        << QStringLiteral("ש ") + QStringLiteral("привет").repeated(11) + QStringLiteral(" 🇷🇺 AVATAR ")
               + QStringLiteral("Hello ").repeated(45);
    // A letter of Hebrew among emoji, with no other letter of either
    // direction: the line, which runs its way, cut between emoji that stand
    // at its level; the same after a Latin letter, which turns the line.
    const int facesAt = wholeCharacterStart(emoji, 16000);
    const QString faces = emoji.sliced(facesAt, wholeCharacterStart(emoji, facesAt + 1200) - facesAt);
    QTest::newRow("Hebrew among emoji, first") << QStringLiteral("\u05D0") + faces;
    QTest::newRow("Hebrew among emoji, in the middle")
        << QString(faces).insert(wholeCharacterStart(faces, 600), QStringLiteral("\u05D0"));
    QTest::newRow("Hebrew among emoji, a Latin letter first")
        << QStringLiteral("x") + QString(faces).insert(wholeCharacterStart(faces, 600), QStringLiteral("\u05D0"));
    const int numbersAt = wholeCharacterStart(faces, 500);
    QTest::newRow("Hebrew among emoji, keycaps and numbers")
        << QStringLiteral("\u05D0") + faces.first(numbersAt) + QStringLiteral("1\uFE0F\u20E3 42 ") + faces.sliced(numbersAt);
    // Letters with marks after Hebrew, a comma and a space after them at the
    // line's end, which take its direction: over the marks that end a piece
    // of the run, the toolkit answers the end of their item, which ends
    // where the level does.
    QTest::newRow("a long run of letters with marks in Hebrew, neutrals at the end")
        << QStringLiteral("שלום ") + QString(textOfKind("marks", 973)).insert(594, u' ') + QStringLiteral(", ");
    // Further on, emoji of a script the toolkit does not know, then
    // Latin letters in squares, which run left to right.
    QTest::newRow("Hebrew among emoji, squared letters")
        << QStringLiteral("\u05D0") + emoji.sliced(facesAt, wholeCharacterStart(emoji, facesAt + 1500) - facesAt);
    // Isolates (LRI, RLI, FSI to PDI), each one neutral to the text about
    // it, beside and inside runs of both directions, with numbers and
    // brackets next to them; nested; one that no PDI closes, and PDIs that
    // close none; one longer than a piece, where the line would be cut; the
    // line's direction from its first letter outside them; tabs beside
    // them and in them; among emoji.
    QTest::newRow("isolates of Hebrew in Russian")
        << QStringLiteral("Съешь же ещё \u2067שלום, 42 עולם\u2069 этих булок, ").repeated(10);
    QTest::newRow("isolates of Latin in Hebrew")
        << QStringLiteral("שלום עולם \u2066Hello (world) 12\u2069 מה ").repeated(10);
    QTest::newRow("isolates, numbers and brackets next to them")
        << QStringLiteral("abc (\u2068שלום\u2069) 12\u2068x 42\u2069 3 שלום [\u2068\u2069] \u20677\u2069 ").repeated(10);
    QTest::newRow("isolates, numbers and brackets next to them, right to left")
        << QStringLiteral("שלום (\u2068abc\u2069) 12\u2066x 42\u2069 3 abc [\u2068\u2069] \u20667\u2069 ").repeated(10);
    QTest::newRow("an isolate of Hebrew first, then Latin")
        << QStringLiteral("\u2067שלום עולם\u2069 ") + QStringLiteral("Hello world ").repeated(30);
    QTest::newRow("an isolate of Latin first, then Hebrew")
        << QStringLiteral("\u2068Hello\u2069 ") + QStringLiteral("שלום עולם ").repeated(40);
    QTest::newRow("isolates inside Arabic runs between Latin words")
        << (QStringLiteral("Hello, world 12: ") + QStringLiteral("مرحبا \u2066Hello, world\u2069 بالعالم 2026 ").repeated(20)).repeated(2);
    QTest::newRow("isolates inside Latin runs in right to left")
        << (QStringLiteral("שלום, ") + QStringLiteral("Hello \u2067שלום 12\u2069 (world) 42, ").repeated(20)).repeated(2);
    QTest::newRow("isolates inside a long Arabic run")
        << QStringLiteral("f ") + QString(arabicRun).insert(900, QStringLiteral("\u2066Hello world\u2069 ")).insert(300, QStringLiteral("\u2067عالم\u2069"));
    QTest::newRow("nested isolates")
        << QStringLiteral("Hello \u2067שלום \u2066abc \u2068עולם\u2069 def\u2069 x\u2069 world ").repeated(10);
    QTest::newRow("an isolate that no PDI closes")
        << QStringLiteral("Hello, world ").repeated(10) + QStringLiteral("\u2067שלום ") + QStringLiteral("abc עולם ").repeated(40);
    QTest::newRow("PDIs that close no isolate")
        << QStringLiteral("abc \u2069 שלום \u2069x ").repeated(20);
    QTest::newRow("isolates against the line longer than a piece")
        << (QStringLiteral("Hello \u2067") + QStringLiteral("abc שלום ").repeated(12) + QStringLiteral("\u2069 ")).repeated(4);
    QTest::newRow("isolates against the line longer than a piece, right to left")
        << (QStringLiteral("שלום \u2066") + QStringLiteral("abc שלום ").repeated(12) + QStringLiteral("\u2069 ")).repeated(4);
    QTest::newRow("isolates beside tabs")
        << QStringLiteral("abc\t\u2067שלום\u2069\tx \u2066y\u2069 שלום\t\u2068z\u2069\t").repeated(10);
    QTest::newRow("an isolate holding a tab")
        << QStringLiteral("abc \u2067שלום\tx\u2069 y ").repeated(20);
    QTest::newRow("isolates among emoji in Hebrew")
        << QStringLiteral("\u05D0") + QString(faces).insert(wholeCharacterStart(faces, 600), QStringLiteral("\u2066ab\u2069"))
                                           .insert(wholeCharacterStart(faces, 200), QStringLiteral("\u2067\u05D1\u2069"));
    QTest::newRow("isolates among emoji, none right to left")
        << QStringLiteral("Hello ") + QString(faces).insert(wholeCharacterStart(faces, 700), QStringLiteral("\u2066ab\u2069"))
                                          .insert(wholeCharacterStart(faces, 300), QStringLiteral("\u2068") + faces.first(40) + QStringLiteral("\u2069"))
                                          .insert(wholeCharacterStart(faces, 100), QStringLiteral("\u2069"));
    QTest::newRow("isolates in Latin among emoji")
        << QStringLiteral("Hello ") + QString(faces).insert(wholeCharacterStart(faces, 400), QStringLiteral("\u2067\u05D1 x\u2069"));
}

void TestFieldLayout::sameAsWholeLine()
{
    QFETCH(QString, text);
    FieldLayout pasted;
    pasted.setFont(TForm::defaultFont());
    pasted.setText(text);
    pasted.layOutSome(std::numeric_limits<qint64>::max());
    QVERIFY2(differences(pasted, text).isEmpty(), qPrintable(differences(pasted, text)));
    QCOMPARE(pasted.inkHeight(), inkHeightOf(text, TForm::defaultFont()));
    // Its first character typed again at the start moves every piece after
    // it, as it was laid out and asked before.
    const QString moved = text.left(nextCharacter(text, 0)) + text;
    pasted.setText(moved);
    QVERIFY2(differences(pasted, moved).isEmpty(), qPrintable(differences(pasted, moved)));

    FieldLayout typed;
    typed.setFont(TForm::defaultFont());
    for (int length = 7; length < text.size(); length += 7)
        typed.setText(text.left(length));
    typed.setText(text);
    typed.layOutSome(std::numeric_limits<qint64>::max());
    QVERIFY2(differences(typed, text).isEmpty(), qPrintable(differences(typed, text)));
}

void TestFieldLayout::pictureReach_data()
{
    QTest::addColumn<int>("pointSize");
    // Sizes whose scale from the pictures' strike falls between 64ths of a
    // pixel and on them.
    for (int size : {7, 8, 9, 11, 13, 20, 27})
        QTest::addRow("%d points", size) << size;
}

void TestFieldLayout::pictureReach()
{
    QFETCH(int, pointSize);
    QFont font = TForm::defaultFont();
    font.setPointSize(pointSize);
    ClusterShapes shapes;
    shapes.setFont(font, QTextOption());
    int colour = 0, read = 0;
    for (const QString &character : charactersOf(textOfKind("emoji", 4000))) {
        const auto shape = shapes.of(character);
        colour += shape->colour;
        if (!shape->ink)
            continue;
        QVERIFY(shape->colour);
        const QRectF measured = QFontMetricsF(font).boundingRect(character);
        QCOMPARE(shape->ink->top, measured.top());
        QCOMPARE(shape->ink->bottom, measured.bottom());
        QCOMPARE(shape->inkLeft, measured.left());
        QCOMPARE(shape->inkRight, measured.right());
        ++read;
    }
    if (!colour)
        QSKIP("no font of colour pictures draws emoji here");
    QVERIFY2(read > 0, "no colour picture's reach was read from its font");
}

// A change that takes away more than it leaves, as an undo of a paste or a
// cut of nearly all: the line still knows whether what is left runs right to left.
void TestFieldLayout::rightToLeftAfterMostTakenAway_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("rightToLeft");
    const QString arabic = textOfKind("Arabic", 600), russian = textOfKind("Russian", 600);
    QTest::newRow("right to left taken, Latin left") << arabic + QStringLiteral("Hello") << QStringLiteral("Hello") << false;
    QTest::newRow("Cyrillic taken, Hebrew left") << russian + QStringLiteral("שלום") << QStringLiteral("שלום") << true;
    QTest::newRow("Hebrew left of a changed middle")
        << QStringLiteral("שלום") + arabic + QStringLiteral("abc") << QStringLiteral("שלום xyz abc") << true;
    QTest::newRow("right to left taken, Latin around")
        << QStringLiteral("ab") + arabic + QStringLiteral("cd") << QStringLiteral("ab-cd") << false;
    QTest::newRow("all taken") << arabic << QString() << false;
}

void TestFieldLayout::rightToLeftAfterMostTakenAway()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, rightToLeft);
    FieldLayout layout;
    layout.setFont(TForm::defaultFont());
    layout.setText(before);
    layout.setText(after);
    QCOMPARE(layout.holdsRightToLeft(), rightToLeft);
    layout.layOutSome(std::numeric_limits<qint64>::max());
    QVERIFY2(differences(layout, after).isEmpty(), qPrintable(differences(layout, after)));
}

// An edit that changes how text far from it is laid out: across a stretch
// of neutrals from a tab, turning what the neutrals and numbers on the tab's
// other side take, the piece there is laid out again, though the edit's own
// pieces end at the tab; two letters that make no flag typed among flags,
// after which the font pairs the letters one on, the run is cut again.
void TestFieldLayout::editReachingFar_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("edited");
    const QString neutrals = QStringLiteral(", ; ").repeated(40);
    const QString tabbed = neutrals + QStringLiteral(".\t.שלום abc");
    QTest::newRow("a Latin letter turned Hebrew before a tab")
        << QStringLiteral("a x") + tabbed << QStringLiteral("a ש") + tabbed;
    const QString numberAfter = neutrals + QStringLiteral("\t. 42 x");
    QTest::newRow("a Latin letter turned Hebrew before a tab, a number after it")
        << QStringLiteral("a x") + numberAfter << QStringLiteral("a ש") + numberAfter;
    const QString emojiAfter = neutrals + QStringLiteral("\t☝🏻Hello");
    QTest::newRow("a Latin letter turned Hebrew before a tab, an emoji after it")
        << QStringLiteral("a x") + emojiAfter << QStringLiteral("a ש") + emojiAfter;
    const QString numbered = neutrals + QStringLiteral("\t12 שלום");
    QTest::newRow("a Hebrew letter turned Arabic before a tab, numbers after it")
        << QStringLiteral("abc ש ") + numbered << QStringLiteral("abc ع ") + numbered;
    const QString spain = QStringLiteral("🇪🇸").repeated(30) + QStringLiteral(" x");
    QTest::newRow("two letters that make no flag typed among flags")
        << spain << QString(spain).insert(20, QStringLiteral("\U0001F1FF\U0001F1F8"));
    // A bracket typed inside a long run that pairs with one before the run:
    // the pair now holds the run's start, which is still a place the line
    // is cut, and the run's pieces before the bracket stay as they were.
    const QString opened = QStringLiteral("Ж\u0301👍🏽(") + textOfKind("Arabic", 700);
    QTest::newRow("a bracket typed inside a long run, closing one before it")
        << opened << QString(opened).insert(600, u')');
    // A long change that turns the line's direction, which cuts it anew:
    // most of an Arabic line replaced by a Chinese letter, and put back.
    const QString arabic = textOfKind("Arabic", 1500), turned = QStringLiteral("中") + arabic.sliced(700);
    QTest::newRow("most of a line replaced by a letter that turns it") << arabic << turned;
    QTest::newRow("most of a line put back before a letter that turned it") << turned << arabic;
    const QString before = QStringLiteral("abc שלום.\t") + neutrals;
    QTest::newRow("a Latin letter turned Hebrew after a tab") << before + QStringLiteral("x") << before + QStringLiteral("ש");
}

void TestFieldLayout::editReachingFar()
{
    QFETCH(QString, text);
    QFETCH(QString, edited);
    FieldLayout layout;
    layout.setFont(TForm::defaultFont());
    layout.setText(text);
    layout.layOutSome(std::numeric_limits<qint64>::max());
    QVERIFY2(differences(layout, text).isEmpty(), qPrintable(differences(layout, text)));
    layout.setText(edited);
    layout.layOutSome(std::numeric_limits<qint64>::max());
    QVERIFY2(differences(layout, edited).isEmpty(), qPrintable(differences(layout, edited)));
}

// An edit that turns the line, or makes a long run against it too short to
// be cut apart, cuts the line anew: until shaped, each piece away from the
// edit stands as wide as its text stood, also where it holds part of a piece
// of the line before in which text ran both ways, so the line is as wide as
// it is once shaped, but for what pieces kern across their ends.
void TestFieldLayout::cutAnewStandsAsWide_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("typed");
    const QString run = QStringLiteral("שלום ёж ") + QStringLiteral("Hello, AVATAR ").repeated(17)
                        + QStringLiteral("AVATAR  -") + QStringLiteral("Hello, AVATAR ").repeated(3) + QStringLiteral("x");
    QTest::newRow("Hebrew typed near the end of a long run against the line")
        << run << int(run.indexOf(u'-') + 1) << QStringLiteral("שלום ");
    QTest::newRow("Hebrew typed before a long Latin line that ends in Hebrew")
        << QStringLiteral("Hello, AVATAR ").repeated(24) + QStringLiteral("שלום") << 0 << QStringLiteral("שלום ");
    QTest::newRow("a Cyrillic letter typed before Arabic that ends in Latin")
        << QStringLiteral("مرحبا بالعالم ").repeated(40) + QStringLiteral(". ") + QString(15, u'x') << 0
        << QStringLiteral("а");
}

void TestFieldLayout::cutAnewStandsAsWide()
{
    QFETCH(QString, text);
    QFETCH(int, at);
    QFETCH(QString, typed);
    FieldLayout layout;
    layout.setFont(TForm::defaultFont());
    layout.setText(text);
    layout.layOutSome(std::numeric_limits<qint64>::max());
    layout.setText(QString(text).insert(at, typed));
    QVERIFY(!layout.allShaped());
    QVERIFY(!layout.estimatesWidths());
    const qreal standing = layout.naturalWidth();
    layout.layOutSome(std::numeric_limits<qint64>::max());
    QVERIFY(layout.allShaped());
    QVERIFY2(qAbs(standing - layout.naturalWidth()) < 1,
             qPrintable(QStringLiteral("%1 wide standing, %2 shaped").arg(standing).arg(layout.naturalWidth())));
}

// A line emptied, as by an undo of a paste or a cut of all, stands as a
// line made empty in the font it has then: after a change of font while it
// held text, and after pre-edit text composed in it while it was empty.
void TestFieldLayout::emptiedAsMadeEmpty_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pointSize"); // of the font set while it holds the text, 0 for none
    QTest::addColumn<QString>("preedit");
    QTest::newRow("Latin") << QStringLiteral("Hello, world") << 0 << QString();
    QTest::newRow("Arabic") << textOfKind("Arabic", 600) << 0 << QString();
    QTest::newRow("a larger font while it held text") << QStringLiteral("Hello") << 24 << QString();
    QTest::newRow("a smaller font while it held Arabic") << textOfKind("Arabic", 600) << 5 << QString();
    QTest::newRow("pre-edit text composed while empty") << QStringLiteral("Hello") << 0 << QStringLiteral("ab");
}

void TestFieldLayout::emptiedAsMadeEmpty()
{
    QFETCH(QString, text);
    QFETCH(int, pointSize);
    QFETCH(QString, preedit);
    QFont sized = TForm::defaultFont(), font = TForm::defaultFont();
    if (pointSize > 0)
        sized.setPointSize(pointSize);
    FieldLayout layout;
    layout.setFont(font);
    for (int round = 0; round < 2; ++round) { // emptied twice: the second time from what the first left
        layout.setPreedit(0, preedit, {});
        layout.setPreedit(0, QString(), {});
        layout.setText(text);
        if (pointSize > 0) {
            font = round ? TForm::defaultFont() : sized;
            layout.setFont(font);
        }
        layout.setText(QString());
        FieldLayout madeEmpty;
        madeEmpty.setFont(font);
        QCOMPARE(layout.ascent(), madeEmpty.ascent());
        QCOMPARE(layout.descent(), madeEmpty.descent());
        QCOMPARE(layout.inkHeight(), madeEmpty.inkHeight());
        QCOMPARE(layout.naturalWidth(), madeEmpty.naturalWidth());
        QCOMPARE(layout.cursorToX(0), madeEmpty.cursorToX(0));
        QCOMPARE(layout.xToCursor(5), madeEmpty.xToCursor(5));
    }
}

// The field tells letters from pictographs without asking ICU where it can:
// every code point is told as ICU's own property tells it.
void TestFieldLayout::pictographsAsIcuTellsThem()
{
    QStringList wrong;
    for (char32_t code = 0; code <= 0x10FFFF && wrong.size() < 5; ++code)
        if (lineCharacters::isEmoji(code) != bool(u_hasBinaryProperty(UChar32(code), UCHAR_EXTENDED_PICTOGRAPHIC)))
            wrong << QString::number(code, 16);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u' ')));
}

// A point over an emoji that ends a line that runs right to left, after a
// long run that does not: where the toolkit's line answers a position inside
// the run, far from the point, the field's answers the nearer edge of the
// emoji; elsewhere as the toolkit's.
void TestFieldLayout::pointOverEmojiAfterRun()
{
    const QString text = QStringLiteral("שלום ") + QStringLiteral("Hello ").repeated(50) + QStringLiteral("x 👍🏽 -");
    FieldLayout layout;
    layout.setFont(TForm::defaultFont());
    layout.setText(text);
    layout.layOutSome(std::numeric_limits<qint64>::max());
    const std::unique_ptr<QTextLayout> whole = wholeLine(text);
    const QTextLine line = whole->lineAt(0);
    const int before = int(text.indexOf(QStringLiteral("👍🏽"))), after = before + 4;
    const qreal right = layout.cursorToX(before), left = layout.cursorToX(after);
    QVERIFY(left < right);
    for (qreal x = left; x <= right; x += 1 / 64.0) {
        const int theirs = line.xToCursor(x), ours = layout.xToCursor(x);
        const int nearer = x - left < right - x ? after : before;
        if (theirs >= before - 1) // the space before the emoji, at the line's level, and on
            QCOMPARE(ours, theirs);
        else if (x - left != right - x)
            QCOMPARE(ours, nearer);
    }
}

QTEST_MAIN(TestFieldLayout)
#include "tst_fieldlayout.moc"
