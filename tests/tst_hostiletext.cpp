// Hostile text, pasted and typed into the main window's field: the program
// keeps going, the field keeps what the toolkit accepted, and the label shows
// the exact count of that.
#include "ProgramSession.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>

#include "ReferenceCount.h"

namespace {

QString mixOfEverything(qsizetype units)
{
    const QStringList pieces = {QStringLiteral("Привет, "), QStringLiteral("hello "), QStringLiteral("👍🏽"),
                                QStringLiteral("🇷🇺🇺"), QStringLiteral("e\u0301\u0302"), QStringLiteral("中文"),
                                QStringLiteral("\u200D"), QStringLiteral("\uFE0F"), QStringLiteral("\t\r\n"),
                                QStringLiteral("שלום\u200F"), QStringLiteral("\u202Eтекст\u202C"),
                                QString(QChar(0xD800)), QString(QChar(0)), QStringLiteral("\u0915\u093F"),
                                QStringLiteral("👨‍👩‍👧"), QStringLiteral("\u1100\u1161\u11A8")};
    QString text;
    for (qsizetype i = 0; text.size() < units; ++i)
        text += pieces[i % pieces.size()];
    return text.left(units);
}

} // namespace

class TestHostileText : public QObject
{
    Q_OBJECT

private slots:
    void hostileText_data();
    void hostileText();
};

void TestHostileText::hostileText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<int>("expectedCount"); // -1: whatever the field holds, counted exactly

    const QString overMaximum(40000, u'ж');
    const QString tenThousandMarks = QStringLiteral("a") + QString(10000, QChar(0x0301));
    const QString loneSurrogate = QStringLiteral("а") + QChar(0xD800) + QStringLiteral("б") + QChar(0xDC00);
    const QString controls = QStringLiteral("a") + QChar(0) + QStringLiteral("b\x01\x1b\x7f") + QChar(0x85) + "c";
    const QString breaks = QStringLiteral("строка\tс\r\nпереводами\nи\rвозвратами");
    const QString rightToLeft = QStringLiteral("שלום \u200Fעולם\u200E abc \u202Eтекст\u202C \u061C");
    const QString joinersAlone = QStringLiteral("\u200D\uFE0F\u200D\u200D\uFE0E");

    for (const bool typed : {false, true}) {
        const char *how = typed ? "typed" : "pasted";
        QTest::addRow("%s: more than the maximum", how) << overMaximum << typed << 32767;
        QTest::addRow("%s: lone surrogate halves", how) << loneSurrogate << typed << -1;
        QTest::addRow("%s: NUL and other controls", how) << controls << typed << -1;
        QTest::addRow("%s: tabs and line breaks", how) << breaks << typed << -1;
        QTest::addRow("%s: right-to-left and direction marks", how) << rightToLeft << typed << -1;
        QTest::addRow("%s: joiners and variation selectors alone", how) << joinersAlone << typed << -1;
        QTest::addRow("%s: a letter under ten thousand marks", how) << tenThousandMarks << typed << 1;
        QTest::addRow("%s: 32767 units of everything", how) << mixOfEverything(32767) << typed << -1;
    }
}

void TestHostileText::hostileText()
{
    QFETCH(QString, text);
    QFETCH(bool, typed);
    QFETCH(int, expectedCount);
    ProgramSession session;
    QLineEdit *field = FormGeneral->EditIn;
    field->setFocus();

    if (typed) {
        // Long texts are typed as a fast typist's bursts: many characters per key event.
        const qsizetype burst = text.size() > 200 ? 1000 : 1;
        qsizetype from = 0;
        while (from < text.size()) {
            qsizetype to = qMin(from + burst, text.size());
            if (to < text.size() && text[to - 1].isHighSurrogate() && text[to].isLowSurrogate())
                ++to; // a key gives whole code points
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, text.mid(from, to - from), Qt::NoModifier);
            from = to;
        }
    } else {
        QApplication::clipboard()->setText(text);
        QTest::keySequence(field, QKeySequence::Paste);
    }

    const QString held = field->text();
    QVERIFY(held.size() <= field->maxLength());
    if (!typed)
        QCOMPARE(held, text.left(field->maxLength())); // a paste is kept as it came, up to the maximum
    QCOMPARE(FormGeneral->LabelOut->text(), QStringLiteral("Длина строки=") + QString::number(referenceCount(held)));
    if (expectedCount >= 0)
        QCOMPARE(FormGeneral->LabelOut->text(), QStringLiteral("Длина строки=") + QString::number(expectedCount));

    // The program goes on: the field still edits and counts.
    QTest::keySequence(field, QKeySequence::SelectAll);
    QTest::keyClick(field, Qt::Key_Delete);
    QCOMPARE(FormGeneral->LabelOut->text(), QStringLiteral("Длина строки=0"));
}

QTEST_MAIN(TestHostileText)
#include "tst_hostiletext.moc"
