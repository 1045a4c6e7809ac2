// Hostile text, pasted and typed into the main window's field: the program
// keeps going, the field keeps what the toolkit accepted, and the label shows
// the exact count of that.
#include "ProgramSession.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

#include "ReferenceCount.h"

namespace {

// Repeats the pieces in turn until there is enough, then cuts to exactly the given number of
// UTF-16 units. The cut may fall inside a character, which is welcome here. Neighbouring pieces
// also act on each other, as when a joiner follows the Chinese letters.
QString mixOfEverything(qsizetype units)
{
    // The lone high surrogate is built from a QChar, since a literal cannot spell one, and the NUL
    // after it keeps it unpaired. The flag piece has three regional indicators, so one is left
    // without a partner.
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
    void maximumKeepsWholeCharacters_data();
    void maximumKeepsWholeCharacters();
    void screenReaderTextEndsAtNul_data();
    void screenReaderTextEndsAtNul();
};

void TestHostileText::hostileText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<int>("expectedCount"); // -1: whatever the field holds, counted exactly

    // 40000 units, one per letter, so the field's maximum of 32767 is also the expected count.
    const QString overMaximum(40000, u'ж');
    // 10001 units that form a single character, hence the expected count of 1.
    const QString tenThousandMarks = QStringLiteral("a") + QString(10000, QChar(0x0301));
    // A letter stands between the high and the low half, so they never join into a valid pair.
    const QString loneSurrogate = QStringLiteral("а") + QChar(0xD800) + QStringLiteral("б") + QChar(0xDC00);
    const QString controls = QStringLiteral("a") + QChar(0) + QStringLiteral("b\x01\x1b\x7f") + QChar(0x85) + "c";
    const QString breaks = QStringLiteral("строка\tс\r\nпереводами\nи\rвозвратами");
    const QString rightToLeft = QStringLiteral("שלום \u200Fעולם\u200E abc \u202Eтекст\u202C \u061C");
    const QString joinersAlone = QStringLiteral("\u200D\uFE0F\u200D\u200D\uFE0E");

    // Every text comes in both ways, because the toolkit may accept different parts of it from a
    // key than from the clipboard.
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
    TEdit *field = FormGeneral->EditIn;
    field->setFocus();

    if (typed) {
        // Long texts are typed as a fast typist's bursts: many characters per key event.
        const qsizetype burst = text.size() > 200 ? 1000 : 1;
        // The 40000 letters go in as 40 events of 1000, while a text of at most 200 units goes in
        // one unit at a time, apart from surrogate pairs.
        qsizetype from = 0;
        while (from < text.size()) {
            qsizetype to = qMin(from + burst, text.size());
            // Moves the cut past the low half only when both halves are there, so a real pair
            // stays in one event while a lone half is still sent alone.
            if (to < text.size() && text[to - 1].isHighSurrogate() && text[to].isLowSurrogate())
                ++to; // a key gives whole code points
            // The key code says nothing; the field takes the event's text.
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, text.mid(from, to - from), Qt::NoModifier);
            from = to;
        }
    } else {
        QApplication::clipboard()->setText(text);
        QTest::keySequence(field, QKeySequence::Paste);
    }

    // All further checks start from what the field really holds, since typed control characters
    // need not all be accepted.
    const QString held = field->text();
    QVERIFY(held.size() <= field->maxLength());
    if (!typed) {
        // A paste is kept as it came, up to its last whole character within the maximum.
        QVERIFY(text.startsWith(held));
        // The kept part must end where a whole character ends, by a reckoning separate from the
        // program's own.
        const QList<qsizetype> boundaries = referenceBoundaries(text);
        QVERIFY(boundaries.contains(held.size()));
        // The end of the character after the kept part, or the text's end if all was kept. For
        // 40000 letters the field holds 32767 and this is 32768, past the maximum, so nothing more
        // would have fitted.
        const qsizetype next =
            held.size() == text.size() ? text.size() : boundaries[boundaries.indexOf(held.size()) + 1];
        QVERIFY(next == text.size() ? held == text : next > field->maxLength());
    }
    // The label is compared with a separate count of the held text, so neither the number nor the
    // wording may drift.
    QCOMPARE(FormGeneral->LabelOut->text(), QStringLiteral("Длина строки=") + QString::number(referenceCount(held)));
    if (expectedCount >= 0)
        QCOMPARE(FormGeneral->LabelOut->text(), QStringLiteral("Длина строки=") + QString::number(expectedCount));

    // The program goes on: the field still edits and counts.
    QTest::keySequence(field, QKeySequence::SelectAll);
    // The selection made above is removed as a whole, so a count of 0 shows that no part of the
    // text was left behind.
    QTest::keyClick(field, Qt::Key_Delete);
    QCOMPARE(FormGeneral->LabelOut->text(), QStringLiteral("Длина строки=0"));
}

// Text that would overflow the field's maximum, by every way text comes in:
// it is cut after the last whole character that fits, and all that fits enters.
void TestHostileText::maximumKeepsWholeCharacters_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("before"); // what the field holds already, after the incoming text
    QTest::addColumn<QString>("incoming");
    QTest::addColumn<int>("keptUnits"); // of the incoming text

    auto times = [](const QString &piece, qsizetype count) { return piece.repeated(count); };
    const QString emoji = QStringLiteral("😀"); // 2 units
    const QString family = QStringLiteral("👨‍👩‍👧"); // 8 units
    const QString flag = QStringLiteral("🇷🇺"); // 4 units
    const QString accented = QStringLiteral("е\u0301"); // 2 units
    // Five ways with eight texts each; the way's name is also what the test branches on, so the
    // two lists must agree.
    for (const char *way : {"paste", "typed", "input method", "drop", "context menu"}) {
        // 40000 units come in; 16383 emoji take 32766, and the one unit left cannot hold another.
        QTest::addRow("%s: 20000 emoji", way) << way << QString() << times(emoji, 20000) << 32766;
        // 4095 families of 8 units make 32760; the 7 units left are too few for one more, and no
        // part of it may enter.
        QTest::addRow("%s: family emoji", way) << way << QString() << times(family, 5000) << 32760;
        // 8191 flags of 4 units make 32764, leaving 3 units unused.
        QTest::addRow("%s: flags", way) << way << QString() << times(flag, 9000) << 32764;
        QTest::addRow("%s: letter and mark", way) << way << QString() << times(accented, 20000) << 32766;
        // One unit is free and the emoji needs two, so nothing enters and the letters stay as they
        // were.
        QTest::addRow("%s: one emoji into 32766 letters", way) << way << QString(32766, u'a') << emoji << 0;
        QTest::addRow("%s: one letter into 32766 letters", way) << way << QString(32766, u'a') << "б" << 1;
        // 16383 pairs and one letter come to exactly 32767, so nothing is cut.
        QTest::addRow("%s: exactly the maximum", way) << way << QString() << times(accented, 16383) + "ж" << 32767;
        // The flag would end at 32768, one unit too far, so it is dropped whole rather than cut to
        // half a flag.
        QTest::addRow("%s: a flag after 32764 letters", way) << way << QString() << QString(32764, u'a') + flag
                                                         << 32764;
    }
}

void TestHostileText::maximumKeepsWholeCharacters()
{
    QFETCH(QString, way);
    QFETCH(QString, before);
    QFETCH(QString, incoming);
    QFETCH(int, keptUnits);
    ProgramSession session;
    TEdit *field = FormGeneral->EditIn;
    field->setFocus();
    // Leaves the cursor at the end, which is why it is moved to the start next.
    field->setText(before);
    field->home(false); // text comes in at the start, where a drop at the left edge puts it too

    if (way == "paste") {
        QApplication::clipboard()->setText(incoming);
        QTest::keySequence(field, QKeySequence::Paste);
    } else if (way == "typed") {
        // The whole text comes in one key event, unlike the bursts in hostileText, so a single
        // event has to be cut correctly.
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, incoming, Qt::NoModifier);
    } else if (way == "input method") {
        QInputMethodEvent commit;
        commit.setCommitString(incoming);
        QApplication::sendEvent(field, &commit);
    } else if (way == "drop") {
        // The two drag events hold only a pointer to this data, so it must outlive both.
        QMimeData data;
        data.setText(incoming);
        // A drop goes only to the widget that accepted the drag's entry.
        const QPoint start(0, field->height() / 2);
        QDragEnterEvent enter(start, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(start, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &drop);
    } else if (way == "context menu") {
        QApplication::clipboard()->setText(incoming);
        // The event carries the same point twice, in the field's coordinates and in the screen's,
        // where the menu opens.
        QContextMenuEvent request(QContextMenuEvent::Mouse, field->rect().center(),
                                  field->mapToGlobal(field->rect().center()));
        QApplication::sendEvent(field, &request);
        QMenu *menu = nullptr;
        // The menu may open after the event returns, so the active popup is looked up again until
        // it is there.
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        QAction *paste = nullptr;
        // Found by the toolkit's own translated text. Only the start is compared because the
        // shortcut may follow it.
        for (QAction *action : menu->actions())
            if (action->text().startsWith(QLineEdit::tr("&Paste")))
                paste = action;
        QVERIFY(paste && paste->isEnabled());
        // Runs the action without a click on the menu, which therefore stays open and has to be
        // closed by hand.
        paste->trigger();
        menu->close();
    }

    // The size goes first: a wrong cut then shows as two numbers instead of two texts of over
    // thirty thousand letters.
    QCOMPARE(field->text().size(), before.size() + keptUnits);
    // Checks both sides at once: the kept start of the incoming text, followed by the earlier
    // content undamaged.
    QCOMPARE(field->text(), incoming.left(keptUnits) + before);
    QCOMPARE(FormGeneral->LabelOut->text(),
             QStringLiteral("Длина строки=") + QString::number(referenceCount(field->text())));
}

// A screen reader's text, as the toolkit's bridge hands it on when its
// caller claims a length past the text's end: padded with a NUL and
// whatever memory follows. The field takes the text up to the NUL.
void TestHostileText::screenReaderTextEndsAtNul_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("incoming");
    QTest::addColumn<QString>("expected");
    // The text has a second NUL further on, so stopping at the last one instead of the first would
    // show.
    const QString padded = QStringLiteral("abc") + QChar(0) + QStringLiteral("\x01\xff\u4e2d") + QChar(0) + "heap";
    const QString paddedEmoji = QStringLiteral("👍🏽") + QChar(0) + QStringLiteral("garbage");
    for (const char *call : {"insertText", "replaceText", "setText"}) {
        const QString before = QStringLiteral("base");
        // Gives the field's content after each call on "base". For "abc", insertText at 0 gives
        // "abcbase", replaceText over the first two letters gives "abcse", and setText gives
        // "abc".
        const auto placed = [&](const QString &text) {
            return QString(call) == "insertText" ? text + before : QString(call) == "replaceText" ? text + "se" : text;
        };
        QTest::addRow("%s: letters, then the padding", call) << call << padded << placed("abc");
        QTest::addRow("%s: an emoji, then the padding", call) << call << paddedEmoji << placed("👍🏽");
        // The NUL comes first, so the text counts as empty: insertText leaves "base", replaceText
        // only deletes and leaves "se", and setText empties the field.
        QTest::addRow("%s: nothing before the padding", call) << call << QString(QChar(0)) + "xyz" << placed("");
        QTest::addRow("%s: no padding", call) << call << QStringLiteral("ёж") << placed("ёж");
    }
}

void TestHostileText::screenReaderTextEndsAtNul()
{
    QFETCH(QString, call);
    QFETCH(QString, incoming);
    QFETCH(QString, expected);
    ProgramSession session;
    TEdit *field = FormGeneral->EditIn;
    field->setText(QStringLiteral("base"));
    // The interface belongs to the toolkit's cache, so the test does not delete it.
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(field);
    // Stops here if either interface is missing, since the calls below go through both pointers.
    QVERIFY(reader && reader->editableTextInterface());
    if (call == "insertText")
        reader->editableTextInterface()->insertText(0, incoming);
    else if (call == "replaceText")
        reader->editableTextInterface()->replaceText(0, 2, incoming);
    else
        reader->setText(QAccessible::Value, incoming);
    QCOMPARE(field->text(), expected);
    // The label must follow edits made through accessibility too, counting the text without the
    // padding.
    QCOMPARE(FormGeneral->LabelOut->text(), QStringLiteral("Длина строки=") + QString::number(referenceCount(expected)));
}

QTEST_MAIN(TestHostileText)
#include "tst_hostiletext.moc"
