// libFuzzer target: the field's editing model driven by arbitrary events, its invariants checked after each.
//
// Each input is read as a list of events: one byte says which, the bytes
// after it its numbers and text. After every event the text stays within
// the maximum, the cursor and the anchor inside it and between whole
// characters (but for the cursor where text just put in ends, which may
// join the character after it); an undo then a redo gives the same text back, and after an
// edit the same cursor and selection too. At the end, undoing everything
// and redoing it all gives the last text again.
#include "FieldEditing.h"
#include "ShownText.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// A small maximum, so that inputs reach it.
constexpr int maximum = 48;

// Units that make characters join, split and change direction.
constexpr char16_t units[] = {u'a', u' ', u'.', u'_', u'\t', u'\n', 0x0301, 0x200D, 0x05D0, 0x202E,
                              0xFFFC, 0xD83D, 0xDC4D, 0xD83C, 0xDDF7, 0xDDFA, 0xDFFD, 0x0416, 0x4E2D, 0x0000};

struct Reader
{
    const uint8_t *data;
    size_t size;

    bool empty() const { return size == 0; }
    uint8_t byte()
    {
        if (size == 0)
            return 0;
        --size;
        return *data++;
    }
    // Small numbers mostly, and now and then one near the ends of the range.
    qsizetype number()
    {
        const uint8_t kind = byte();
        switch (kind % 8) {
        case 0: return qsizetype(INT32_MIN) + byte();
        case 1: return qsizetype(INT32_MAX) - byte();
        case 2: return -qsizetype(byte());
        default: return byte() % (maximum + 8);
        }
    }
    QString text()
    {
        QString text;
        for (int count = byte() % 8; count > 0; --count)
            text += QChar(units[byte() % std::size(units)]);
        return text;
    }
};

[[noreturn]] void fail(const char *what, const FieldEditing &editing)
{
    std::fprintf(stderr, "broken: %s (text of %lld units, cursor %d, anchor %d)\n", what,
                 static_cast<long long>(editing.text().size()), editing.cursor(), editing.anchor());
    std::abort();
}

bool betweenCharacters(const QString &text, int position)
{
    return position == 0 || position == text.size() || nextCharacter(text, previousCharacter(text, position)) == position;
}

// Where the cursor may stand inside a character: where the text that an
// edit put in ends, for as long as neither the text nor the cursor changes.
struct TypedEnd
{
    QString text;
    int cursor = -1;

    void note(const FieldEditing &editing, const FieldChange &change)
    {
        const bool endsThere = !change.replacements.empty() && !change.replacements.back().inserted.isEmpty()
                               && change.replacements.back().position + change.replacements.back().inserted.size()
                                      == editing.cursor();
        if (endsThere)
            *this = {editing.text(), editing.cursor()};
        else if (editing.text() != text || editing.cursor() != cursor)
            *this = {};
    }
    bool at(const FieldEditing &editing) const
    {
        return cursor >= 0 && editing.cursor() == cursor && !editing.hasSelection() && editing.text() == text;
    }
};

void checkState(const FieldEditing &editing, const TypedEnd &typedEnd)
{
    const QString &text = editing.text();
    if (text.size() > maximum)
        fail("text past the maximum", editing);
    for (int position : {editing.cursor(), editing.anchor()}) {
        if (position < 0 || position > text.size())
            fail("a position outside the text", editing);
        if (!betweenCharacters(text, position) && !typedEnd.at(editing))
            fail("a position inside a character", editing);
    }
    if (!editing.preedit().text.isEmpty()
        && (editing.preedit().cursor < 0 || editing.preedit().cursor > editing.preedit().text.size()))
        fail("the pre-edit cursor outside its text", editing);
}

// Returns whether the event was an edit that changed the text (an undo or a
// redo is none: it goes back to a state of the history, not to this one).
bool apply(FieldEditing &editing, Reader &in, TypedEnd &typedEnd)
{
    const QString before = editing.text();
    const int event = in.byte() % 22;
    // FIELD_FUZZ_TRACE=1 prints the events of an input that is run again.
    static const bool trace = std::getenv("FIELD_FUZZ_TRACE");
    if (trace)
        std::fprintf(stderr, "event %d on a text of %lld units, cursor %d, anchor %d\n", event,
                     static_cast<long long>(editing.text().size()), editing.cursor(), editing.anchor());
    switch (event) {
    case 0: editing.insert(in.text()); break;
    case 1: editing.paste(in.text()); break;
    case 2: editing.backspace(); break;
    case 3: editing.del(); break;
    case 4: editing.deleteWordBackward(); break;
    case 5: editing.deleteWordForward(); break;
    case 6:
        if (in.byte() & 1)
            editing.deleteToEnd();
        else
            editing.deleteLine();
        break;
    case 7: editing.removeSelection(); break;
    case 8: {
        const qsizetype start = in.number(), end = in.number();
        editing.replace(start, end, in.text());
        break;
    }
    case 9: {
        const qsizetype start = in.number(), length = in.number();
        const QString text = in.text();
        if (trace)
            std::fprintf(stderr, "  commit of %lld units replacing %lld+%lld\n", static_cast<long long>(text.size()),
                         static_cast<long long>(start), static_cast<long long>(length));
        editing.commit(text, start, length);
        break;
    }
    case 10: {
        FieldEditing::Preedit preedit;
        preedit.text = in.text();
        preedit.cursor = int(in.number());
        editing.setPreedit(preedit);
        break;
    }
    case 11: editing.commitPreedit(); break;
    case 12: editing.moveCursor(in.number(), in.byte() & 1); break;
    case 13: {
        const qsizetype start = in.number(), length = in.number();
        editing.setSelection(start, length);
        break;
    }
    case 14: editing.selectAll(); break;
    case 15: editing.deselect(); break;
    case 16: editing.selectWordAt(in.number()); break;
    case 17: editing.moveCursor(editing.nextWord(editing.cursor()), in.byte() & 1); break;
    case 18: editing.moveCursor(editing.previousWord(editing.cursor()), in.byte() & 1); break;
    case 19:
        editing.undo();
        typedEnd.note(editing, editing.takeChange());
        return false;
    case 20:
        editing.redo();
        typedEnd.note(editing, editing.takeChange());
        return false;
    default: editing.setText(in.text()); break;
    }
    typedEnd.note(editing, editing.takeChange());
    return editing.text() != before;
}

// Whether two models hold the same: text, cursor, selection, the text being
// composed, and every state their histories reach, undone and redone.
bool sameReach(FieldEditing one, FieldEditing other)
{
    const auto same = [&] {
        return one.text() == other.text() && one.cursor() == other.cursor() && one.anchor() == other.anchor()
               && one.preedit().text == other.preedit().text && one.canUndo() == other.canUndo()
               && one.canRedo() == other.canRedo();
    };
    if (!same())
        return false;
    while (one.canUndo()) {
        one.undo();
        other.undo();
        if (!same())
            return false;
    }
    while (one.canRedo()) {
        one.redo();
        other.redo();
        if (!same())
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Reader in{data, size};
    FieldEditing editing(maximum);
    TypedEnd typedEnd;
    while (!in.empty()) {
        // Now and then an event taken back, as a failed edit is: nothing of it may stay.
        if (in.byte() % 8 == 0) {
            const FieldEditing before = editing;
            TypedEnd takenBack = typedEnd; // what the event would have noted goes with it
            FieldEditing::Transaction transaction(editing);
            apply(editing, in, takenBack);
            transaction.rollBack();
            editing.takeChange();
            if (!sameReach(editing, before))
                fail("an event taken back left a trace", editing);
            continue;
        }
        const bool edited = apply(editing, in, typedEnd);
        checkState(editing, typedEnd);
        if (editing.canUndo()) {
            const QString text = editing.text();
            const int cursor = editing.cursor(), anchor = editing.anchor();
            editing.undo();
            TypedEnd undone = typedEnd;
            undone.note(editing, editing.takeChange());
            checkState(editing, undone);
            editing.redo();
            typedEnd.note(editing, editing.takeChange());
            checkState(editing, typedEnd);
            if (editing.text() != text)
                fail("undo then redo gave another text", editing);
            if (edited && (editing.cursor() != cursor || editing.anchor() != anchor)) {
                std::fprintf(stderr, "before the undo: cursor %d, anchor %d\n", cursor, anchor);
                fail("undo then redo of an edit moved the cursor or the selection", editing);
            }
        }
    }
    const QString last = editing.text();
    std::size_t steps = 0;
    while (editing.canUndo()) {
        editing.undo();
        ++steps;
    }
    for (; steps > 0; --steps)
        editing.redo();
    if (editing.text() != last)
        fail("undoing everything and redoing it gave another text", editing);
    return 0;
}
