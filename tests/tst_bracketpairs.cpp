// Which brackets pair up, as the bidirectional algorithm pairs them: the
// places a line with right-to-left text may not be cut into pieces.
#include "BracketPairs.h"

#include <QTest>

class TestBracketPairs : public QObject
{
    Q_OBJECT

private slots:
    void pairs_data();
    void pairs();
    void tooManyOpen();
    void heldOnlyWhereApartDiffers_data();
    void heldOnlyWhereApartDiffers();
};

namespace {

// Where a cut before the position would part a pair (or one held whole),
// written as the text with a '|' before each such position.
QString partedPlaces(const QString &text, const BracketPairs &pairs,
                     bool (BracketPairs::*parts)(int) const = &BracketPairs::parts)
{
    QString marked;
    for (int at = 0; at < int(text.size()); ++at) {
        if ((pairs.*parts)(at))
            marked += u'|';
        marked += text[at];
    }
    return marked;
}

} // namespace

void TestBracketPairs::pairs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("parted");
    QTest::newRow("no brackets") << QStringLiteral("abc") << QStringLiteral("abc");
    QTest::newRow("a pair") << QStringLiteral("a(b)c") << QStringLiteral("a(|b|)c");
    QTest::newRow("closed before opened") << QStringLiteral("a)b(c") << QStringLiteral("a)b(c");
    QTest::newRow("closed by another kind") << QStringLiteral("a(b]c") << QStringLiteral("a(b]c");
    // A closing bracket closes the nearest that it matches, and all opened since.
    QTest::newRow("across an open one") << QStringLiteral("a(b[c)d]") << QStringLiteral("a(|b|[|c|)d]");
    QTest::newRow("across a stray closing one") << QStringLiteral("a(b]c)d") << QStringLiteral("a(|b|]|c|)d");
    QTest::newRow("closed twice") << QStringLiteral("a(b)c)d") << QStringLiteral("a(|b|)c)d");
    QTest::newRow("nested") << QStringLiteral("a(b[c]d)e") << QStringLiteral("a(|b|[|c|]|d|)e");
    QTest::newRow("two apart") << QStringLiteral("(a)b(c)") << QStringLiteral("(|a|)b(|c|)");
    QTest::newRow("side by side") << QStringLiteral("(a)(b)") << QStringLiteral("(|a|)(|b|)");
    QTest::newRow("empty pair") << QStringLiteral("a()b") << QStringLiteral("a(|)b");
    QTest::newRow("full-width") << QStringLiteral("a\uFF08b\uFF09c") << QStringLiteral("a\uFF08|b|\uFF09c");
    // The angle brackets of two blocks that are canonically the same pair.
    QTest::newRow("canonically the same") << QStringLiteral("a\u2329b\u3009c") << QStringLiteral("a\u2329|b|\u3009c");
    QTest::newRow("quotation marks are no brackets") << QStringLiteral("a«b»c") << QStringLiteral("a«b»c");
    QTest::newRow("beside right to left text")
        << QStringLiteral("שלום (abc) עולם") << QStringLiteral("שלום (|a|b|c|) עולם");
}

void TestBracketPairs::pairs()
{
    QFETCH(QString, text);
    QFETCH(QString, parted);
    const BracketPairs pairs(text);
    QVERIFY(pairs.complete());
    QCOMPARE(partedPlaces(text, pairs), parted);
}

// Past the 63 brackets the algorithm keeps open, it pairs none.
void TestBracketPairs::tooManyOpen()
{
    const QString deepest = QString(63, u'(') + QStringLiteral("a)");
    QVERIFY(BracketPairs(deepest).complete());
    QVERIFY(BracketPairs(deepest).parts(63));
    QVERIFY(!BracketPairs(QString(64, u'(') + QStringLiteral("a)")).complete());
}

// A pair may be parted where each of its brackets stands alone as it does
// paired, unless it closes a bracket opened inside it, which a piece after
// the cut would pair; `alone` has a '+' under each bracket that stands alone.
void TestBracketPairs::heldOnlyWhereApartDiffers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("alone");
    QTest::addColumn<QString>("parted");
    QTest::newRow("both brackets alone") << QStringLiteral("a(b)c") << QStringLiteral(" +.+ ") << QStringLiteral("a(b)c");
    QTest::newRow("the opening one not") << QStringLiteral("a(b)c") << QStringLiteral("   + ") << QStringLiteral("a(|b|)c");
    QTest::newRow("the closing one not") << QStringLiteral("a(b)c") << QStringLiteral(" +   ") << QStringLiteral("a(|b|)c");
    QTest::newRow("closing one opened inside")
        << QStringLiteral("a(b[c)d]") << QStringLiteral(" +.+.+.+") << QStringLiteral("a(|b|[|c|)d]");
    QTest::newRow("held inside one parted")
        << QStringLiteral("(a[b]c)") << QStringLiteral("+.   .+") << QStringLiteral("(a[|b|]c)");
    QTest::newRow("holding one held")
        << QStringLiteral("(a[b]c)") << QStringLiteral("  + +  ") << QStringLiteral("(|a|[|b|]|c|)");
}

void TestBracketPairs::heldOnlyWhereApartDiffers()
{
    QFETCH(QString, text);
    QFETCH(QString, alone);
    QFETCH(QString, parted);
    BracketPairs pairs(text);
    QCOMPARE(partedPlaces(text, pairs, &BracketPairs::partsHeld), partedPlaces(text, pairs));
    pairs.holdOnly([&](int bracket) { return alone[bracket] == u'+'; });
    QCOMPARE(partedPlaces(text, pairs, &BracketPairs::partsHeld), parted);
    // Where a pair is, whatever may part it, stays as found.
    QCOMPARE(partedPlaces(text, pairs), partedPlaces(text, BracketPairs(text)));
}

QTEST_APPLESS_MAIN(TestBracketPairs)
#include "tst_bracketpairs.moc"
