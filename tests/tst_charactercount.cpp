// The character count: the Unicode standard's own grapheme cluster cases,
// Russian texts, and the shortcut for characters that stand alone checked
// against the break iterator.
#include "CharacterCount.h"
#include "Utf16View.h"
#include "ReferenceCount.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <unicode/uchar.h>

#include <algorithm>

namespace {

QString fromCodePoints(std::initializer_list<char32_t> codePoints)
{
    QString text;
    for (char32_t c : codePoints)
        text += QString::fromUcs4(&c, 1);
    return text;
}

// The standard's own cases, every line of its grapheme break test file.
void addConformanceRows()
{
    QFile file(QStringLiteral(GRAPHEME_BREAK_TEST));
    QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(file.fileName()));
    int line = 0;
    int cases = 0;
    while (!file.atEnd()) {
        ++line;
        const QString row = QString::fromUtf8(file.readLine());
        const QString rule = row.section(u'#', 0, 0).trimmed();
        if (rule.isEmpty())
            continue;
        // "÷ 0020 × 0308 ÷": ÷ is a break, × none; the count is the breaks after
        // the start, and one more for each CR LF, which counts two.
        QString text;
        int breaks = -1;
        for (const QString &token : rule.split(u' ', Qt::SkipEmptyParts)) {
            if (token == QStringLiteral("÷"))
                ++breaks;
            else if (token != QStringLiteral("×"))
                text += QString::fromUcs4(std::array{char32_t(token.toUInt(nullptr, 16))}.data(), 1);
        }
        breaks += int(text.count(QStringLiteral("\r\n")));
        QTest::addRow("line %d: %s", line, qPrintable(rule)) << text << breaks;
        ++cases;
    }
    QVERIFY2(cases > 500, "the conformance file holds too few cases");
}

// The texts of a Russian user: letters, spaces, punctuation, line ends.
void addRussianRows()
{
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("three Latin letters") << QStringLiteral("abc") << 3;
    QTest::newRow("six-letter Russian word") << QStringLiteral("строка") << 6;
    QTest::newRow("letter space letter") << QStringLiteral("а б") << 3;
    QTest::newRow("one space") << QStringLiteral(" ") << 1;
    QTest::newRow("leading and trailing spaces") << QStringLiteral("  да  ") << 6;
    QTest::newRow("ten characters") << QStringLiteral("0123456789") << 10;
    QTest::newRow("punctuation") << QStringLiteral("«Да!», — сказал он; №5…") << 23;
    QTest::newRow("precomposed ё and й") << QStringLiteral("ёж йод") << 6;
    QTest::newRow("decomposed ё and й") << QStringLiteral("е\u0308ж и\u0306од") << 6;
    QTest::newRow("capital Ё decomposed") << QStringLiteral("Е\u0308лка") << 4;
    QTest::newRow("Windows-1251 signs") << QStringLiteral("€‚„†‡‰‹›‘’“”•–—™") << 16;
    QTest::newRow("tab and CR LF") << QStringLiteral("а\tб\r\nв") << 6;
    QTest::newRow("lines ending in CR LF") << QStringLiteral("ab\r\ncd\r\n") << 8;
    QTest::newRow("CR and LF alone") << QStringLiteral("a\rb\nc\n\r") << 7;
    QTest::newRow("CR LF before a mark") << QStringLiteral("а\r\n\u0301") << 4;
}

// Characters made of several code points, and the texts the shortcut must hand on.
void addJoiningRows()
{
    QTest::newRow("e with two marks") << QStringLiteral("e\u0301\u0323") << 1;
    QTest::newRow("emoji with skin tone") << fromCodePoints({0x1F44D, 0x1F3FD}) << 1;
    QTest::newRow("flag") << fromCodePoints({0x1F1F7, 0x1F1FA}) << 1;
    QTest::newRow("two flags") << fromCodePoints({0x1F1F7, 0x1F1FA, 0x1F1FA, 0x1F1E6}) << 2;
    QTest::newRow("family") << fromCodePoints({0x1F468, 0x200D, 0x1F469, 0x200D, 0x1F467}) << 1;
    QTest::newRow("flag right after an emoji") << fromCodePoints({0x1F600, 0x1F1F7, 0x1F1FA}) << 2;
    QTest::newRow("Devanagari spacing mark") << QStringLiteral("\u0915\u093F") << 1;
    // क्ष, a conjunct: one character to Debian 13's ICU 76, by Unicode
    // 15.1's rule for Indic conjuncts, and to Debian 12's ICU 72 already.
    QTest::newRow("Devanagari conjunct") << QStringLiteral("\u0915\u094D\u0937") << 1;
    QTest::newRow("Cyrillic with titlo") << QStringLiteral("а\u0483б") << 2;
    QTest::newRow("copyright joined to an emoji") << QStringLiteral("x\u00A9\u200D\u00A9y") << 3;
    QTest::newRow("mark at the very start") << QStringLiteral("\u0301аб") << 3;
    QTest::newRow("marks after a control") << QStringLiteral("а\t\u0301\u0302б") << 4;
    QTest::newRow("marks after an emoji, then a joiner") << fromCodePoints({0x1F600, 0x0301, 0x200D, 0x1F600}) << 1;
    QTest::newRow("lone surrogate") << QStringLiteral("а") + QChar(0xD800) + QStringLiteral("б") << 3;
    QTest::newRow("Hangul syllable from jamo") << QStringLiteral("\u1100\u1161\u11A8") << 1;
}

} // namespace

class TestCharacterCount : public QObject
{
    Q_OBJECT

private slots:
    void count_data();
    void count();
    void loneCharactersNeverJoin();
    void mixedTextsAgreeWithBreakIterator();
    void nextBreakAgreesWithBreakIterator();
};

void TestCharacterCount::count_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    addConformanceRows();
    addRussianRows();
    addJoiningRows();
}

void TestCharacterCount::count()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(countCharacters(utf16View(text)), expected);
}

void TestCharacterCount::loneCharactersNeverJoin()
{
    // The shortcuts may only skip units whose grapheme break class joins nothing.
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        if (!countsAlone(char16_t(c))) // which holds every unit that stands alone
            continue;
        const auto kind = u_getIntPropertyValue(UChar32(c), UCHAR_GRAPHEME_CLUSTER_BREAK);
        const bool control = kind == U_GCB_CONTROL || kind == U_GCB_LF || kind == U_GCB_CR;
        const QString name = QStringLiteral("U+%1, break class %2").arg(uint(c), 4, 16, QLatin1Char('0')).arg(kind);
        QVERIFY2(kind == U_GCB_OTHER || control, qPrintable(name));
        QVERIFY2(isControl(char16_t(c)) == control, qPrintable(name));
    }
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        if (isCombiningMark(char16_t(c)))
            QCOMPARE(u_getIntPropertyValue(UChar32(c), UCHAR_GRAPHEME_CLUSTER_BREAK), int(U_GCB_EXTEND));
    }
}

namespace {

// Random mixtures of lone characters and every kind that can join them, the
// same on every run.
QStringList mixedTexts()
{
    const QStringList pieces = {
        QStringLiteral("а"), QStringLiteral("Z"), QStringLiteral(" "), QStringLiteral("\r"),
        QStringLiteral("\n"), QStringLiteral("\u00A9"), QStringLiteral("\u4E2D"), QStringLiteral("\u3002"),
        QStringLiteral("\uFF0C"),
        QStringLiteral("\u0301"), QStringLiteral("\u0489"), QStringLiteral("\t"), QStringLiteral("\u00AD"),
        QStringLiteral("\u200D"), QStringLiteral("\uFE0F"),
        QStringLiteral("\u0915"), QStringLiteral("\u093F"), QStringLiteral("\u0600"),
        QStringLiteral("\u1100"), QStringLiteral("\u1161"), QStringLiteral("\uAC00"),
        fromCodePoints({0x1F1F7}), fromCodePoints({0x1F600}), fromCodePoints({0x1F3FD}),
        QString(QChar(0xDC00)), QString(QChar(0xD83D)),
    };
    QRandomGenerator random(20261222);
    QStringList texts;
    for (int round = 0; round < 20000; ++round) {
        QString text;
        const int length = random.bounded(1, 12);
        for (int i = 0; i < length; ++i)
            text += pieces[random.bounded(int(pieces.size()))];
        texts << text;
    }
    return texts;
}

QString unitsOf(const QString &text)
{
    QString units;
    for (QChar unit : text)
        units += QStringLiteral(" %1").arg(unit.unicode(), 4, 16, QLatin1Char('0'));
    return units;
}

} // namespace

void TestCharacterCount::mixedTextsAgreeWithBreakIterator()
{
    for (const QString &text : mixedTexts()) {
        const auto expected = referenceCount(text);
        if (countCharacters(utf16View(text)) != expected)
            QFAIL(qPrintable(QStringLiteral("units%1: expected %2, got %3")
                                 .arg(unitsOf(text)).arg(expected).arg(countCharacters(utf16View(text)))));
    }
}

void TestCharacterCount::nextBreakAgreesWithBreakIterator()
{
    // From every place, also from inside a character, the step lands on the
    // break iterator's next boundary.
    for (const QString &text : mixedTexts()) {
        const QList<qsizetype> boundaries = referenceBoundaries(text);
        for (qsizetype at = 0; at < text.size(); ++at) {
            const qsizetype expected = *std::upper_bound(boundaries.begin(), boundaries.end(), at);
            const auto next = nextCharacterBreak(utf16View(text), at);
            if (next != expected)
                QFAIL(qPrintable(QStringLiteral("units%1, from %2: expected %3, got %4")
                                     .arg(unitsOf(text)).arg(at).arg(expected).arg(next)));
        }
        QCOMPARE(nextCharacterBreak(utf16View(text), text.size()), text.size());
    }
}

QTEST_APPLESS_MAIN(TestCharacterCount)
#include "tst_charactercount.moc"
