#pragma once

#include <QClipboard>
#include <QList>
#include <QObject>
#include <QString>
#include <QTextLayout>

#include <vector>

class QInputMethodEvent;
class QKeyEvent;

// What a single-line field holds and how editing changes it: the text, the
// cursor, the selection, the input method's pre-edit text, and an undo history
// grouped as the toolkit's own field groups it, so that a user's keys, undo
// and redo do in it exactly what they do in any other field of the desktop.
//
// Nothing here lays the text out: cursor steps look only at the characters
// around the cursor, so no step costs more for a longer text. Text that would
// not fit into the maximum is cut after the last whole character that fits.
class FieldEditing : public QObject
{
    Q_OBJECT

public:
    explicit FieldEditing(QObject *parent = nullptr);

    const QString &text() const { return text_; }
    void setText(const QString &text);

    int maxLength() const { return maxLength_; }
    void setMaxLength(int length);
    bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }

    int cursor() const { return cursor_; }
    void setCursorPosition(int position);
    // The selection's ends, -1 when nothing is selected.
    int selectionStart() const { return hasSelectedText() ? selectionStart_ : -1; }
    int selectionEnd() const { return hasSelectedText() ? selectionEnd_ : -1; }
    bool hasSelectedText() const { return !text_.isEmpty() && selectionEnd_ > selectionStart_; }
    bool allSelected() const;
    QString selectedText() const;
    // The end of the selection that stays put while the cursor moves.
    int anchor() const;

    void setSelection(int start, int length);
    void selectAll();
    void deselect();
    void selectWordAt(int position);
    void moveCursor(int position, bool mark = false);
    void cursorForward(bool mark, int steps);
    void cursorWordForward(bool mark) { moveCursor(nextWord(cursor_), mark); }
    void cursorWordBackward(bool mark) { moveCursor(previousWord(cursor_), mark); }
    void home(bool mark) { moveCursor(0, mark); }
    void end(bool mark) { moveCursor(int(text_.size()), mark); }

    void insert(const QString &text);
    void backspace();
    void del();
    void removeSelection();
    void clear();

    bool isUndoAvailable() const;
    bool isRedoAvailable() const;
    void undo();
    void redo();

    void copy(QClipboard::Mode mode = QClipboard::Clipboard) const;
    void paste(QClipboard::Mode mode = QClipboard::Clipboard);
    void cut();

    // Character and word steps as the toolkit's field takes them: a character is
    // a grapheme cluster of the text as shown (controls shown as spaces), a word
    // step skips to the next word start over spaces and punctuation.
    int nextCharacter(int position) const;
    int previousCharacter(int position) const;
    int nextWord(int position) const;
    int previousWord(int position) const;

    // Which way the text runs, and so the arrow keys go; no way while it is empty.
    Qt::LayoutDirection layoutDirection() const;

    // The input method's text being composed at the cursor, not yet part of
    // the text.
    bool composing() const { return !preedit_.isEmpty(); }
    const QString &preeditText() const { return preedit_; }
    int preeditCursor() const { return preeditCursor_; }
    bool cursorHidden() const { return cursorHidden_; }
    const QList<QTextLayout::FormatRange> &preeditFormats() const { return preeditFormats_; }
    void commitPreedit();

    // A key as the toolkit's field takes it; false for a key it leaves to
    // others (Enter, Escape, a shortcut of the window).
    bool processKey(QKeyEvent *event);
    bool acceptsShortcut(QKeyEvent *event) const;
    void processInputMethod(QInputMethodEvent *event);

signals:
    void textChanged(const QString &text);
    void textEdited(const QString &text);
    void cursorPositionChanged(int from, int to);
    void selectionChanged();
    void returnPressed();
    // Text entered at `position` or taken from it, as screen readers are told.
    void inserted(int position, const QString &text);
    void removed(int position, const QString &text);
    // Only the pre-edit text or its cursor changed.
    void preeditChanged();

private:
    enum CommandType { Separator, Insert, Remove, Delete, RemoveSelection, DeleteSelection, SetSelection };
    // One step of the history: one UTF-16 unit entered or taken, or where the
    // selection was; undo and redo walk these in groups.
    struct Command
    {
        CommandType type;
        int position;
        char16_t unit;
        int selectionStart;
        int selectionEnd;
    };

    void internalSetText(const QString &text);
    void internalInsert(const QString &text);
    void internalDelete(bool wasBackspace);
    void removeSelectedText();
    void internalDeselect();
    void addCommand(const Command &command);
    void separate() { separator_ = true; }
    void internalUndo(int until = -1);
    void internalRedo();
    void finishChange(bool edited = true);
    void emitCursorPositionChanged();
    bool isAcceptableInput(const QKeyEvent *event) const;
    QString fitting(const QString &text) const;

    QString text_;
    int maxLength_ = 32767;
    bool readOnly_ = false;
    int cursor_ = 0;
    int selectionStart_ = 0;
    int selectionEnd_ = 0;
    int lastCursor_ = -1;
    bool textDirty_ = false;
    bool selectionDirty_ = false;
    bool separator_ = false;
    std::vector<Command> history_;
    int undoState_ = 0;
    QString preedit_;
    int preeditCursor_ = 0;
    bool cursorHidden_ = false;
    QList<QTextLayout::FormatRange> preeditFormats_;
    bool windowsKeys_ = false;
};
