// The field's editing model without its widget: which edits make one undo
// step, and a history that stays within its bounds however long the session.
#include "FieldEditing.h"

#include <QTest>

#include <functional>

namespace {

using Edit = std::function<void(FieldEditing &)>;

// Inserts one UTF-16 unit per call, as single keystrokes come, so the model itself must join them
// into one undo step. A character outside the basic plane, such as a flag's letter, goes in as two
// separate halves.
Edit typed(const QString &text)
{
    return [text](FieldEditing &editing) {
        for (QChar unit : text)
            editing.insert(QString(unit));
    };
}

// With mark false the cursor moves and the anchor goes with it; with mark true the anchor stays,
// so moved(1) followed by moved(4, true) selects units 1 to 4.
Edit moved(int position, bool mark = false)
{
    return [=](FieldEditing &editing) { editing.moveCursor(position, mark); };
}

// Takes a pointer to a member without arguments, so it serves for backspace and del alike. The
// calls follow each other with no move between, which is what lets them merge into one step.
Edit times(int count, void (FieldEditing::*edit)())
{
    return [=](FieldEditing &editing) {
        for (int i = 0; i < count; ++i)
            (editing.*edit)();
    };
}

// Everything a user can reach of the model: its state now, and after each
// undo, then after each redo.
QStringList reachable(FieldEditing editing)
{
    // Cursor and anchor are part of the string so that two histories with equal texts but
    // different selections compare as different.
    const auto state = [&] {
        return QStringLiteral("%1 cursor %2 anchor %3 composing %4")
            .arg(editing.text()).arg(editing.cursor()).arg(editing.anchor()).arg(editing.preedit().text);
    };
    // The parameter is a copy, so the walk through the history below leaves the caller's model
    // where it was.
    QStringList states{state()};
    while (editing.canUndo()) {
        editing.undo();
        states << state();
    }
    while (editing.canRedo()) {
        editing.redo();
        states << state();
    }
    // If the "!" joins the step left open by the last redo, the undo takes both away and an older
    // text shows; if that step is closed, only the "!" goes. The last state therefore tells
    // whether the step was open, which the texts before it cannot.
    editing.insert(QStringLiteral("!")); // where typing goes on, and as which step
    editing.undo();
    return states << state();
}

// Leaves the model at the oldest state its history reaches, so callers can check that text next,
// or redo from there.
int undoAll(FieldEditing &editing)
{
    int steps = 0;
    while (editing.canUndo()) {
        editing.undo();
        ++steps;
    }
    return steps;
}

} // namespace

// Drives the model by direct calls, with no window or event loop. Qt Test runs a slot once for
// each row of the slot that has the same name with _data added.
class TestFieldEditing : public QObject
{
    Q_OBJECT

private slots:
    void undoSteps_data();
    void undoSteps();
    void undoGivesBackTheSelection();
    void undoGivesBackWhatWentToTheEndSelected();
    void longPasteIsOneStep();
    void typingGoesOnWhereTheTypedTextEnds_data();
    void typingGoesOnWhereTheTypedTextEnds();
    void selectingFromTheTypedEndTakesWholeCharacters_data();
    void selectingFromTheTypedEndTakesWholeCharacters();
    void historyKeepsTheNewestSteps_data();
    void historyKeepsTheNewestSteps();
    void rolledBackEditLeavesNoTrace_data();
    void rolledBackEditLeavesNoTrace();
};

// Each row runs its edits in order on an empty model. The length of the undone list is the number
// of steps expected, so an edit that wrongly merges or wrongly splits fails the row even if the
// final text is right.
void TestFieldEditing::undoSteps_data()
{
    QTest::addColumn<QList<Edit>>("edits");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("undone"); // the text after each undo, newest first

    QTest::newRow("typing is one step") << QList<Edit>{typed(QStringLiteral("абв"))} << QStringLiteral("абв") << QStringList{QStringLiteral("")};
    // The move to 1 puts the x after the first letter, and closes the typing's step, so the x is
    // undone alone.
    QTest::newRow("a cursor move ends it")
        << QList<Edit>{typed(QStringLiteral("абв")), moved(1), typed(QStringLiteral("x"))} << QStringLiteral("аxбв") << QStringList{QStringLiteral("абв"), QStringLiteral("")};
    // After two letters the cursor is already at 2, so moved(2) changes nothing and the third
    // letter still joins the step.
    QTest::newRow("a move to where the cursor is does not")
        << QList<Edit>{typed(QStringLiteral("аб")), moved(2), typed(QStringLiteral("в"))} << QStringLiteral("абв") << QStringList{QStringLiteral("")};
    // Two Backspaces leave "аб" as one step, and the x after them starts another. This differs
    // from Backspace over a selection, further down, which typing does join.
    QTest::newRow("Backspaces in a row are one step")
        << QList<Edit>{typed(QStringLiteral("абвг")), times(2, &FieldEditing::backspace), typed(QStringLiteral("x"))} << QStringLiteral("абx")
        << QStringList{QStringLiteral("аб"), QStringLiteral("абвг"), QStringLiteral("")};
    // From 1 the two Deletes take "бв" and leave "аг"; Backspace then takes the "а" before the
    // cursor. The direction changes, so it cannot grow the Deletes' step.
    QTest::newRow("Deletes in a row are one step, Backspace after them another")
        << QList<Edit>{typed(QStringLiteral("абвг")), moved(1), times(2, &FieldEditing::del), &FieldEditing::backspace}
        << QStringLiteral("г") << QStringList{QStringLiteral("аг"), QStringLiteral("абвг"), QStringLiteral("")};
    // Units 1 to 4 are "бвг". The x replaces them and the y joins that replacement, so one undo
    // brings back all three letters.
    QTest::newRow("typing over a selection is one step")
        << QList<Edit>{typed(QStringLiteral("абвгд")), moved(1), moved(4, true), typed(QStringLiteral("xy"))} << QStringLiteral("аxyд")
        << QStringList{QStringLiteral("абвгд"), QStringLiteral("")};
    // Each flag letter is two units, so the bracket is unit 2 to 3. Once it is out, the two
    // letters stand together as one flag, and the space must still go in at 2, inside that flag,
    // and not be pushed to either end of it.
    QTest::newRow("typing over a selection goes where it was, though taking it out joins a flag")
        << QList<Edit>{typed(QStringLiteral("🇷(🇺")), moved(2), moved(3, true), typed(QStringLiteral(" "))}
        << QStringLiteral("🇷 🇺") << QStringList{QStringLiteral("🇷(🇺"), QStringLiteral("")};
    QTest::newRow("Backspace over a selection, then typing, is one step")
        << QList<Edit>{typed(QStringLiteral("абвгд")), moved(1), moved(4, true), &FieldEditing::backspace, typed(QStringLiteral("x"))}
        << QStringLiteral("аxд") << QStringList{QStringLiteral("абвгд"), QStringLiteral("")};
    // From 1 the deletion takes "бвг", and the x counts as typed in their place.
    QTest::newRow("deleting to the end, then typing, is one step")
        << QList<Edit>{typed(QStringLiteral("абвг")), moved(1), &FieldEditing::deleteToEnd, typed(QStringLiteral("x"))}
        << QStringLiteral("аx") << QStringList{QStringLiteral("абвг"), QStringLiteral("")};
    // With nothing behind the cursor the deletion must neither add an empty step nor close the
    // open one; otherwise the last letter would need an undo of its own.
    QTest::newRow("deleting to the end at the end leaves the typing's step open")
        << QList<Edit>{typed(QStringLiteral("аб")), &FieldEditing::deleteToEnd, typed(QStringLiteral("в"))}
        << QStringLiteral("абв") << QStringList{QStringLiteral("")};
    // The cursor is at 1, so the line's text on both sides of it has to go.
    QTest::newRow("deleting the line, then typing, is one step")
        << QList<Edit>{typed(QStringLiteral("аб")), moved(1), &FieldEditing::deleteLine, typed(QStringLiteral("в"))}
        << QStringLiteral("в") << QStringList{QStringLiteral("аб"), QStringLiteral("")};
    // The redo has to bring back the step as open as it was before the undo, not just its text.
    QTest::newRow("a selection taken out, undone and redone, is joined by typing")
        << QList<Edit>{typed(QStringLiteral("абвгд")), moved(1), moved(4, true), &FieldEditing::backspace,
                       &FieldEditing::undo, &FieldEditing::redo, typed(QStringLiteral("x"))}
        << QStringLiteral("аxд") << QStringList{QStringLiteral("абвгд"), QStringLiteral("")};
    QTest::newRow("the line deleted, undone and redone, is joined by typing")
        << QList<Edit>{typed(QStringLiteral("аб")), &FieldEditing::deleteLine, &FieldEditing::undo,
                       &FieldEditing::redo, typed(QStringLiteral("в"))}
        << QStringLiteral("в") << QStringList{QStringLiteral("аб"), QStringLiteral("")};
    // A move, or a word or all selected, between the undo and the redo ends
    // the step; a move to where the cursor is does not.
    const QList<Edit> selectionTakenOutAndUndone = {typed(QStringLiteral("абвгд")), moved(1), moved(4, true),
                                                    &FieldEditing::backspace, &FieldEditing::undo};
    // The three moves all change the cursor or the selection after the undo. The name of each goes
    // into the row's title, and the expected result is the same for them all: "ад" appears as a
    // state of its own because the x is a separate step.
    const struct { const char *name; Edit between; } movesBeforeRedo[] = {
        {"a move", moved(0)}, {"all selected", &FieldEditing::selectAll},
        {"a word selected", [](FieldEditing &e) { e.selectWordAt(0); }}};
    for (const auto &move : movesBeforeRedo)
        QTest::addRow("a selection taken out, undone, then %s, and redone, is not joined by typing", move.name)
            << selectionTakenOutAndUndone + QList<Edit>{move.between, &FieldEditing::redo, typed(QStringLiteral("x"))}
            << QStringLiteral("аxд") << QStringList{QStringLiteral("ад"), QStringLiteral("абвгд"), QStringLiteral("")};
    // The selection was made from 1 to 4, so the undo gives the cursor back at 4, and moved(4) is
    // no move.
    QTest::newRow("a selection taken out, undone, then a move to the cursor, and redone, is joined by typing")
        << selectionTakenOutAndUndone + QList<Edit>{moved(4), &FieldEditing::redo, typed(QStringLiteral("x"))}
        << QStringLiteral("аxд") << QStringList{QStringLiteral("абвгд"), QStringLiteral("")};
    // The paste neither joins the typing before it nor is joined by the typing after it, hence
    // three undos.
    QTest::newRow("a paste is a step of its own")
        << QList<Edit>{typed(QStringLiteral("аб")), [](FieldEditing &e) { e.paste(QStringLiteral("ВГ")); }, typed(QStringLiteral("д"))} << QStringLiteral("абВГд")
        << QStringList{QStringLiteral("абВГ"), QStringLiteral("аб"), QStringLiteral("")};
    // The first deletion takes "cd" and the second "ab " with its space. Unlike Backspaces in a
    // row, the two do not merge.
    QTest::newRow("a word deleted is a step of its own")
        << QList<Edit>{typed(QStringLiteral("ab cd")), &FieldEditing::deleteWordBackward, &FieldEditing::deleteWordBackward}
        << QStringLiteral("") << QStringList{QStringLiteral("ab "), QStringLiteral("ab cd"), QStringLiteral("")};
    // The undo empties the text and the new letter makes the only step left; going back from it
    // must lead to the empty text, not to "аб".
    QTest::newRow("a new edit after an undo drops what could be redone")
        << QList<Edit>{typed(QStringLiteral("аб")), &FieldEditing::undo, typed(QStringLiteral("в"))} << QStringLiteral("в") << QStringList{QStringLiteral("")};
    // Undoing the Backspace puts the typing's step back on top and open, so the new letter extends
    // it and a single undo empties the text.
    QTest::newRow("typing after an undo goes on the typing before it")
        << QList<Edit>{typed(QStringLiteral("аб")), &FieldEditing::backspace, &FieldEditing::undo, typed(QStringLiteral("в"))}
        << QStringLiteral("абв") << QStringList{QStringLiteral("")};
    // The undo returns the cursor to the end, so the letter still goes in there, but the move to 0
    // has closed the typing's step and the letter gets one of its own.
    QTest::newRow("unless a move ended what was undone")
        << QList<Edit>{typed(QStringLiteral("аб")), &FieldEditing::backspace, moved(0), &FieldEditing::undo, typed(QStringLiteral("в"))}
        << QStringLiteral("абв") << QStringList{QStringLiteral("аб"), QStringLiteral("")};
    // The last undo stops at the text that was set, since no step leads back past it.
    QTest::newRow("setting the text empties the history")
        << QList<Edit>{typed(QStringLiteral("аб")), [](FieldEditing &e) { e.setText(QStringLiteral("в")); }, typed(QStringLiteral("г"))} << QStringLiteral("вг")
        << QStringList{QStringLiteral("в")};
}

void TestFieldEditing::undoSteps()
{
    QFETCH(QList<Edit>, edits);
    QFETCH(QString, text);
    QFETCH(QStringList, undone);
    FieldEditing editing;
    for (const Edit &edit : edits)
        edit(editing);
    QCOMPARE(editing.text(), text);
    QStringList texts;
    // Collecting the texts until nothing is left to undo checks the number of steps and their
    // contents in one comparison.
    while (editing.canUndo()) {
        editing.undo();
        texts << editing.text();
    }
    QCOMPARE(texts, undone);
    // Redone step by step, back to where it ended.
    while (editing.canRedo())
        editing.redo();
    QCOMPARE(editing.text(), text);
}

// A selection has a direction, which the undo must keep: the anchor at 4 and the cursor at 1, not
// the other way round. After the redo both are at 2, behind the x.
void TestFieldEditing::undoGivesBackTheSelection()
{
    FieldEditing editing;
    editing.insert(QStringLiteral("абвгд"));
    editing.moveCursor(4);
    editing.moveCursor(1, true); // selected backwards: the cursor at its start
    editing.insert(QStringLiteral("x"));
    editing.undo();
    QCOMPARE(editing.text(), QStringLiteral("абвгд"));
    QCOMPARE(editing.cursor(), 1);
    QCOMPARE(editing.anchor(), 4);
    editing.redo();
    QCOMPARE(editing.text(), QStringLiteral("аxд"));
    QCOMPARE(editing.cursor(), 2);
    QVERIFY(!editing.hasSelection());
}

// What Ctrl+K and Ctrl+U take is given back selected, the cursor at the end.
void TestFieldEditing::undoGivesBackWhatWentToTheEndSelected()
{
    for (const bool wholeLine : {false, true}) {
        FieldEditing editing;
        editing.insert(QStringLiteral("абвгд"));
        editing.moveCursor(2);
        // deleteToEnd takes units 2 to 5 and deleteLine 0 to 5. In both cases the undo puts the
        // cursor at 5, not back at 2 where it was before the deletion.
        wholeLine ? editing.deleteLine() : editing.deleteToEnd();
        QCOMPARE(editing.text(), wholeLine ? QString() : QStringLiteral("аб"));
        editing.undo();
        QCOMPARE(editing.selectionStart(), wholeLine ? 0 : 2);
        QCOMPARE(editing.selectionEnd(), 5);
        QCOMPARE(editing.cursor(), 5);
    }
}

void TestFieldEditing::longPasteIsOneStep()
{
    FieldEditing editing;
    // As many units as the 16383 emoji of two units each that the desktop test expects to fit in
    // the field.
    const QString letters(32766, u'ж');
    editing.paste(letters);
    editing.selectAll();
    editing.paste(QString(32766, u'я'));
    // The paste over the selected text counts once, though it both removes and inserts 32766
    // units.
    QCOMPARE(undoAll(editing), 2);
    QVERIFY(editing.text().isEmpty());
    editing.redo();
    QCOMPARE(editing.text(), letters);
}

// Typed one character at a time in front of `after`, where what is typed
// comes to join the character after it.
void TestFieldEditing::typingGoesOnWhereTheTypedTextEnds_data()
{
    QTest::addColumn<QString>("after");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    // The flag takes 2 units, the variation selector 1, the joiner 1 and the rainbow 2, so the
    // cursor ends at 6, before the thumb.
    QTest::newRow("an emoji of a joiner in front of another emoji")
        << QStringLiteral("👍") << QStringList{QStringLiteral("🏳"), QStringLiteral("\uFE0F"), QStringLiteral("\u200D"), QStringLiteral("🌈")}
        << QStringLiteral("🏳️‍🌈👍") << 6;
    // The joiner ties the flag to the thumb behind it, so position 3 lies inside one visible
    // character; the cursor must stay there for the next key to go in the right place.
    QTest::newRow("a joiner alone in front of an emoji")
        << QStringLiteral("👍") << QStringList{QStringLiteral("🏳"), QStringLiteral("\u200D")} << QStringLiteral("🏳\u200D👍") << 3;
    // The first letter forms a flag with the one behind it. The x has to go in at 2, between them,
    // and so parts them again.
    QTest::newRow("a flag's letter in front of another, then a letter")
        << QStringLiteral("🇺") << QStringList{QStringLiteral("🇷"), QStringLiteral("x")} << QStringLiteral("🇷x🇺") << 3;
    // The first consonant joins the vowel into one syllable; the second must go in at 1, between
    // the two, and not behind the vowel.
    QTest::newRow("a Hangul consonant in front of a vowel, then another")
        << QStringLiteral("\u1161") << QStringList{QStringLiteral("\u1100"), QStringLiteral("\u1102")}
        << QStringLiteral("\u1100\u1102\u1161") << 2;
}

void TestFieldEditing::typingGoesOnWhereTheTypedTextEnds()
{
    QFETCH(QString, after);
    QFETCH(QStringList, keys);
    QFETCH(QString, text);
    QFETCH(int, cursor);
    FieldEditing editing;
    editing.insert(after);
    editing.moveCursor(0);
    // Counts UTF-16 units, as the cursor does, so it is the sum of the keys' sizes and not the
    // number of keys.
    int typedEnd = 0;
    for (const QString &key : keys) {
        editing.insert(key);
        typedEnd += int(key.size());
        // Checked after every key, since a cursor that jumped to the edge of a joined character
        // would put the next key in the wrong place.
        QCOMPARE(editing.cursor(), typedEnd);
        QCOMPARE(editing.anchor(), typedEnd);
    }
    QCOMPARE(editing.text(), text);
    QCOMPARE(editing.cursor(), cursor);
    // Undone, all goes; redone, the cursor is back where the typing ended.
    editing.undo();
    // The keys make one step, but the text put in first stays: the move to 0 closed its step.
    QCOMPARE(editing.text(), after);
    QCOMPARE(editing.cursor(), 0);
    editing.redo();
    QCOMPARE(editing.text(), text);
    QCOMPARE(editing.cursor(), cursor);
}

// A joiner typed in front of an emoji leaves the cursor inside the joined
// character; a selection made from there takes in all of that character.
void TestFieldEditing::selectingFromTheTypedEndTakesWholeCharacters_data()
{
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    // The text is 2 + 1 + 1 + 2 = 6 units and the cursor starts at 4. Going forward, the start
    // must widen from 4 back to 0; going backward, the end must widen from 4 to 6. Both rows
    // therefore expect the same range.
    QTest::newRow("forward") << true << 0 << 6;
    QTest::newRow("backward") << false << 0 << 6;
}

void TestFieldEditing::selectingFromTheTypedEndTakesWholeCharacters()
{
    QFETCH(bool, forward);
    QFETCH(int, start);
    QFETCH(int, end);
    FieldEditing editing;
    editing.insert(QStringLiteral("👍"));
    editing.moveCursor(0);
    editing.insert(QStringLiteral("🏳\uFE0F"));
    editing.insert(QStringLiteral("\u200D"));
    QCOMPARE(editing.cursor(), 4);
    const int cursor = editing.cursor();
    // The anchor would stay at 4, in the middle of the character, if only the cursor's end of the
    // selection were fitted to whole characters.
    editing.moveCursor(forward ? editing.nextCharacter(cursor) : editing.previousCharacter(cursor), true);
    QCOMPARE(editing.selectionStart(), start);
    QCOMPARE(editing.selectionEnd(), end);
    QCOMPARE(editing.selectedText(), editing.text());
}

// The two rows reach different bounds: many short steps run into the limit on their number, a few
// long ones into the limit on the units held. The second divides by 2 * 16000 because a step keeps
// the text removed and the text put in.
void TestFieldEditing::historyKeepsTheNewestSteps_data()
{
    QTest::addColumn<int>("edits");
    QTest::addColumn<QString>("each");
    QTest::addColumn<int>("kept");
    // One letter a step, the cursor moved between: the count is the bound.
    QTest::newRow("200 000 small steps") << 200000 << QStringLiteral("ж") << int(FieldEditing::maxSteps);
    // Long pastes: the units the history holds are the bound.
    QTest::newRow("200 pastes of 16 000 units")
        << 200 << QString(16000, u'ж') << int(FieldEditing::maxHistoryUnits / (2 * 16000));
}

void TestFieldEditing::historyKeepsTheNewestSteps()
{
    QFETCH(int, edits);
    QFETCH(QString, each);
    QFETCH(int, kept);
    FieldEditing editing;
    for (int i = 0; i < edits; ++i) {
        editing.selectAll();
        // The digit makes each text differ from the one before it while the length stays the same,
        // so every round is a real change of equal size.
        editing.paste(each + QString::number(i % 10));
    }
    const QString last = editing.text();
    // Each paste replaced the text before it: a step holds both.
    const int steps = undoAll(editing);
    // The slack of one step allows for the digit, which makes each text one unit longer than the
    // division above assumes.
    QVERIFY2(steps <= kept + 1 && steps >= kept - 1, qPrintable(QString::number(steps)));
    // The oldest kept step is undone to the text before it, a text of the session.
    QVERIFY(editing.text().startsWith(each));
    // Dropping old steps must not harm the newer ones: redoing all that is left has to lead to the
    // very last text.
    while (editing.canRedo())
        editing.redo();
    QCOMPARE(editing.text(), last);
}

// An edit taken back leaves the model as it was before it: text, cursor,
// selection, the text being composed, and every step of the history.
void TestFieldEditing::rolledBackEditLeavesNoTrace_data()
{
    // The first column builds a state worth keeping, and the second is the edit that gets rolled
    // back.
    QTest::addColumn<Edit>("before");
    QTest::addColumn<Edit>("edit");
    // The edit is captured by value because the returned function runs long after this parameter
    // is gone.
    const auto selected = [](Edit edit) {
        return [edit](FieldEditing &editing) {
            edit(editing);
            editing.setSelection(2, 3);
        };
    };
    const Edit session = typed(QStringLiteral("абвгд ежз"));
    // The letters extend a step that already exists, so rolling back has to shorten that step and
    // leave it open, not remove it.
    QTest::newRow("typing goes on the open step") << session << typed(QStringLiteral("ий"));
    // The first Backspace took "д"; the next three take "г", "в" and "б", which go in front of it
    // in the same step.
    QTest::newRow("Backspaces grow the step at its start")
        << Edit([](FieldEditing &editing) { typed(QStringLiteral("абвгд"))(editing); editing.backspace(); })
        << times(3, &FieldEditing::backspace);
    QTest::newRow("Deletes grow the step at its end")
        << Edit([](FieldEditing &editing) { typed(QStringLiteral("абвгд"))(editing); editing.moveCursor(0); editing.del(); })
        << times(2, &FieldEditing::del);
    QTest::newRow("paste over a selection") << Edit(selected(session))
                                            << Edit([](FieldEditing &editing) { editing.paste(QStringLiteral("xyz")); });
    QTest::newRow("typing over a selection") << Edit(selected(session)) << typed(QStringLiteral("q"));
    // "xy" waits to be redone when the edit begins. Typing z discards it, and the rollback has to
    // bring it back.
    QTest::newRow("an edit drops what could be redone")
        << Edit([session](FieldEditing &editing) { session(editing); editing.moveCursor(0); typed(QStringLiteral("xy"))(editing); editing.undo(); })
        << typed(QStringLiteral("z"));
    // The move to 0 after each letter closes its step, so the loop makes exactly maxSteps of them.
    // Each of the two pastes then pushes out an old step that the rollback must recover.
    QTest::newRow("the history full: the oldest step goes")
        << Edit([](FieldEditing &editing) {
               for (std::size_t i = 0; i < FieldEditing::maxSteps; ++i) {
                   editing.insert(QStringLiteral("a"));
                   editing.moveCursor(0);
               }
           })
        << Edit([](FieldEditing &editing) { editing.paste(QStringLiteral("bc")); editing.paste(QStringLiteral("de")); });
    QTest::newRow("the program sets the text: the history goes")
        << Edit(selected(session)) << Edit([](FieldEditing &editing) { editing.setText(QStringLiteral("новый")); editing.insert(QStringLiteral("x")); });
    // Nothing new is edited here; only the place in the history changes, and that must be restored
    // as well.
    QTest::newRow("undo, redo")
        << session << Edit([](FieldEditing &editing) { editing.undo(); editing.redo(); editing.undo(); });
    // The composed text "ni" is cleared by the edit, and must be there again afterwards along with
    // the committed text's removal.
    QTest::newRow("an input method commits over its text")
        << Edit([session](FieldEditing &editing) { session(editing); editing.setPreedit({QStringLiteral("ni"), 2, true, {}}); })
        << Edit([](FieldEditing &editing) { editing.setPreedit({}); editing.commit(QStringLiteral("你"), -2, 2); });
    // The session leaves the cursor at 9, so this changes text away from it.
    QTest::newRow("a screen reader replaces a stretch")
        << session << Edit([](FieldEditing &editing) { editing.replace(1, 4, QStringLiteral("Ё")); });
}

void TestFieldEditing::rolledBackEditLeavesNoTrace()
{
    QFETCH(Edit, before);
    QFETCH(Edit, edit);
    FieldEditing editing;
    before(editing);
    // Throws away what the preparation recorded, so that the check at the end sees only what the
    // edit and its rollback leave behind.
    editing.takeChange();
    const FieldEditing untouched = editing;
    // Taken before the edit, from a copy, as the states to compare with afterwards.
    const QStringList expected = reachable(untouched);
    {
        FieldEditing::Transaction transaction(editing);
        edit(editing);
        // Without this, a row whose edit did nothing would pass whatever rollBack did.
        QVERIFY(reachable(editing) != expected); // the edit did change something
        transaction.rollBack();
    }
    QCOMPARE(reachable(editing), expected);
    // The pending change report must be empty too: a leftover entry would announce an edit that no
    // longer exists.
    const FieldChange change = editing.takeChange();
    QVERIFY(!change.textChanged && change.replacements.empty() && change.selectionChanges == 0);
}

// Makes a main without an application object, which the model does not need.
QTEST_APPLESS_MAIN(TestFieldEditing)
#include "tst_fieldediting.moc"
