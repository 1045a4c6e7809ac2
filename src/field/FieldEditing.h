#pragma once

#include <QList>
#include <QString>
#include <QTextLayout>

#include <deque>
#include <optional>
#include <vector>

// What one call to the editing model changed, for the widget to show and to
// tell its listeners and screen readers.
struct FieldChange
{
    // One stretch of the text replaced, as screen readers are told of it.
    struct Replacement
    {
        int position = 0;
        QString removed;
        QString inserted;
    };

    bool textChanged = false;      // the text was set or edited
    bool edited = false;           // by the user, not by the program setting it
    int selectionChanges = 0;      // as often as the desktop's own fields tell of it
    bool preeditChanged = false;   // the input method's text being composed
    int cursorFrom = -1;           // where the cursor was, when it moved
    std::vector<Replacement> replacements;

    bool cursorMoved(int cursor) const { return cursorFrom >= 0 && cursorFrom != cursor; }
};

// The text of a single-line field and how editing changes it: the text, the
// cursor and the anchor (the end of the selection that stays put), the input
// method's text being composed, and the undo history.
//
// The history is a list of steps, one per undo; a step holds the stretches
// of text it inserted or removed, each as one record, and where the cursor
// and the anchor stood before and after it. Typing, Backspace and Delete
// each grow the open step while the user goes on doing the same thing, and
// a selection taken out is joined by what is typed or taken out straight
// after, as in every field of the desktop; a move or any other edit closes
// it. The history keeps the newest steps within a fixed bound.
//
// Positions given from outside are clamped to the text and moved back to
// the start of the character (grapheme cluster) they fall in, and so are
// the cursor and the anchor, but for one place: right after text comes in,
// the cursor stands where that text ends, even where it joins the character
// after it, until the cursor moves or another edit; text never
// grows past the maximum, and is cut after the last whole character that
// fits. Cursor steps look only at the characters around the cursor, so no
// step costs more in a longer text.
class FieldEditing
{
public:
    // `maxLength` units at the most: the toolkit's own maximum unless said.
    explicit FieldEditing(int maxLength = 32767);

    const QString &text() const { return text_; }
    int cursor() const { return cursor_; }
    int anchor() const { return anchor_; }
    bool hasSelection() const { return anchor_ != cursor_; }
    bool allSelected() const { return !text_.isEmpty() && selectionStart() == 0 && selectionEnd() == length(); }
    // The selection's ends; both -1 when nothing is selected.
    int selectionStart() const { return hasSelection() ? std::min(anchor_, cursor_) : -1; }
    int selectionEnd() const { return hasSelection() ? std::max(anchor_, cursor_) : -1; }
    QString selectedText() const;

    int maxLength() const { return maxLength_; }

    // The program sets the text: the cursor goes to its end, the history is emptied.
    void setText(const QString &text);

    // Moves the cursor; with `mark` the anchor stays, selecting what lies between.
    void moveCursor(qsizetype position, bool mark = false);
    void setSelection(qsizetype start, qsizetype length);
    void selectAll();
    void deselect();
    // What a double click on `position` selects: the word there, or the
    // word before and the spaces up to the position.
    void selectWordAt(qsizetype position);

    int nextCharacter(int position) const;
    int previousCharacter(int position) const;
    int nextWord(int position) const;
    int previousWord(int position) const;

    // Typing, and the program inserting text: in place of the selection.
    void insert(const QString &text);
    // A paste or a drop: a step of its own.
    void paste(const QString &text);
    void backspace();
    void del();
    void deleteWordBackward();
    void deleteWordForward();
    // From the cursor to the end, and all of the text.
    void deleteToEnd();
    void deleteLine();
    void removeSelection();
    // Puts an outside editor's text in place of `start` .. `end`, as one
    // step: a screen reader editing the text.
    void replace(qsizetype start, qsizetype end, const QString &text);

    bool canUndo() const { return done_ > 0; }
    bool canRedo() const { return done_ < steps_.size(); }
    void undo();
    void redo();

    // The input method: text being composed at the cursor, not yet part of
    // the text, and text it commits in place of a stretch around the cursor.
    struct Preedit
    {
        QString text;
        int cursor = 0;
        bool cursorShown = true;
        QList<QTextLayout::FormatRange> formats;
    };
    const Preedit &preedit() const { return preedit_; }
    bool composing() const { return !preedit_.text.isEmpty(); }
    void setPreedit(const Preedit &preedit);
    void commit(const QString &text, qsizetype replacementStart, qsizetype replacementLength);
    // Commits what is being composed as it stands.
    void commitPreedit();

    // Which way the text runs, by its first letter that has a direction
    // outside isolates (see lineDirection()); nothing while it has none.
    Qt::LayoutDirection direction() const;

    // What changed since the last call.
    FieldChange takeChange();

    // Keeps what an edit may change, so that an edit that fails halfway
    // (memory runs out) can be taken back whole: text, cursor, selection,
    // the text being composed and the history. It copies neither the text
    // nor the history, whatever their length.
    class Transaction;

    // The most steps and units of text the history keeps.
    static constexpr std::size_t maxSteps = 1000;
    static constexpr qsizetype maxHistoryUnits = qsizetype(1) << 21;

private:
    // What a step holds, and so what may go on it: typing, Backspaces or
    // Deletes in a row; a selection taken out, which what is typed or taken
    // out straight after joins; or one edit alone.
    enum class Kind { Typing, Backspace, Delete, Replacing, Closed };
    struct Record
    {
        qsizetype position;
        QString text;
        bool inserted;
    };
    struct Step
    {
        std::vector<Record> records;
        int anchorBefore, cursorBefore;
        int anchorAfter, cursorAfter;
        Kind kind;
        bool sealed = false; // closed by a move or an edit of its own, not by an edit of another kind
        qsizetype units() const;
    };

    int length() const { return int(text_.size()); }
    int wordEndAfter(int position) const;
    int wordStartBefore(int position) const;
    void deleteWord(int start, int end);
    bool isBoundary(int position) const;
    int characterEndAtOrAfter(int position) const;
    int clampToText(qsizetype position) const;
    void setCursorAndAnchor(int cursor, int anchor);
    void closeStep();
    void sealUndone();
    Step &stepFor(Kind kind);
    void removeRange(int start, int end, Kind kind);
    void insertAt(int position, const QString &text, Kind kind);
    void finishStep(Step &step, Kind kind);
    void trimHistory();
    void pushStep(Step step);
    void dropNewestStep();
    void dropOldestStep();
    void clearHistory();
    void applyRecord(const Record &record, bool forward);
    QString fitting(const QString &text, int room) const;
    void noteEdit();

    QString text_;
    int cursor_ = 0;
    int anchor_ = 0;
    int maxLength_;
    Preedit preedit_;
    std::deque<Step> steps_;
    std::size_t done_ = 0;  // steps applied; those after it can be redone
    qsizetype historyUnits_ = 0;
    bool open_ = false;     // the last step may still grow
    FieldChange change_;
    // The transaction that keeps the steps the history lets go; a copy of
    // the model is in none.
    struct TransactionLink
    {
        Transaction *active = nullptr;
        TransactionLink() = default;
        TransactionLink(const TransactionLink &) {}
        TransactionLink &operator=(const TransactionLink &) { return *this; }
        Transaction *operator->() const { return active; }
        explicit operator bool() const { return active; }
    } transaction_;
};

// One at a time: a transaction begun while another runs keeps nothing of its own.
class FieldEditing::Transaction
{
public:
    explicit Transaction(FieldEditing &editing);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    // Puts everything back as it was when the transaction began.
    void rollBack();

private:
    friend class FieldEditing;
    void restoreLastStep();

    FieldEditing &editing_;
    bool keeping_;
    QString text_;
    int cursor_, anchor_;
    Preedit preedit_;
    std::size_t done_;
    qsizetype historyUnits_;
    bool open_;
    FieldChange change_;
    // The last step done as it was, less its records, and how far they
    // reached: an edit adds records to it, or grows its last one at either end.
    std::optional<Step> lastStep_;
    std::size_t lastRecords_ = 0;
    qsizetype lastPosition_ = 0, lastLength_ = 0;
    // The history is the steps it had (the first `originals_`), then those
    // the edit made. What the edit took off is kept: the oldest steps and
    // those that could be redone, in the order they went, and the whole
    // history where the edit emptied it.
    std::size_t originals_ = 0, made_ = 0;
    std::vector<Step> oldest_; // not a deque: an empty one would allocate at every edit
    std::vector<Step> undone_;
    std::optional<std::deque<Step>> cleared_;
    std::size_t clearedOriginals_ = 0, clearedMade_ = 0;
};
