#pragma once

#include "FieldEditing.h"
#include "FieldLayout.h"

#include <QBasicTimer>
#include <QClipboard>
#include <QWidget>

class QMenu;
class QStyleOptionFrame;

// A single-line input field that a user cannot tell from the toolkit's own:
// the same keys, mouse, input methods, clipboard and selection, undo groups,
// context menu, look and screen reader text. Unlike the toolkit's field it
// lays out and draws only what is in view, so that a keystroke or a blink of
// the cursor costs no more in the longest text than in a short one.
//
// Two promises of its own:
// - Text that would not fit into the field's maximum is cut after the last whole
//   character that fits, whichever way it comes in (typing, an input method, a
//   paste by key, menu or middle click, a drop), never inside a character.
// - An edit that fails halfway (memory runs out) leaves the text as it was
//   before the edit, and the error goes on to the event loop.
class TEdit : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged USER true)
    Q_PROPERTY(int maxLength READ maxLength WRITE setMaxLength)
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(int cursorPosition READ cursorPosition WRITE setCursorPosition)
    Q_PROPERTY(QString selectedText READ selectedText)

public:
    explicit TEdit(QWidget *parent = nullptr);

    QString text() const { return editing_.text(); }
    int maxLength() const { return editing_.maxLength(); }
    void setMaxLength(int length);
    bool isReadOnly() const { return editing_.isReadOnly(); }
    void setReadOnly(bool readOnly);
    int cursorPosition() const { return editing_.cursor(); }
    void setCursorPosition(int position) { editing_.setCursorPosition(position); }
    bool hasSelectedText() const { return editing_.hasSelectedText(); }
    QString selectedText() const { return editing_.selectedText(); }
    int selectionStart() const { return editing_.selectionStart(); }
    int selectionEnd() const { return editing_.selectionEnd(); }
    void setSelection(int start, int length) { editing_.setSelection(start, length); }
    void insert(const QString &text) { editing_.insert(text); }
    void backspace() { editing_.backspace(); }
    void del() { editing_.del(); }
    void cursorForward(bool mark, int steps = 1) { editing_.cursorForward(mark, steps); }
    void cursorBackward(bool mark, int steps = 1) { editing_.cursorForward(mark, -steps); }
    void cursorWordForward(bool mark) { editing_.cursorWordForward(mark); }
    void cursorWordBackward(bool mark) { editing_.cursorWordBackward(mark); }
    void end(bool mark) { editing_.end(mark); }
    void home(bool mark) { editing_.home(mark); }
    bool isUndoAvailable() const { return editing_.isUndoAvailable(); }
    bool isRedoAvailable() const { return editing_.isRedoAvailable(); }

    // The toolkit's context menu of a field, in the toolkit's own words.
    QMenu *createStandardContextMenu();
    // Where the cursor is drawn, in the field's coordinates; or would be at `position`.
    QRect cursorRect() const { return cursorRectAt(cursorPosition()); }
    QRect cursorRectAt(int position) const;
    // The character position nearest to `x`, in the field's coordinates.
    int positionAt(int x) const;
    int cursorPositionAt(const QPoint &position) const { return positionAt(position.x()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    Q_INVOKABLE QVariant inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const;

public slots:
    void setText(const QString &text);
    void clear();
    void selectAll() { editing_.selectAll(); }
    void deselect() { editing_.deselect(); }
    void undo();
    void redo();
    void cut() { editing_.cut(); }
    void copy() const { editing_.copy(); }
    void paste() { editing_.paste(); }

signals:
    void textChanged(const QString &text);
    void textEdited(const QString &text);
    void cursorPositionChanged(int from, int to);
    void selectionChanged();
    void returnPressed();
    void editingFinished();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void initStyleOption(QStyleOptionFrame *option) const;
    QRect contentsArea() const;
    QRect lineArea() const;
    QRect controlRect(QRect rect) const;
    QRect rectForPosition(int position) const;
    int linePosition(int position) const;
    bool mouseOnPreedit(QMouseEvent *event);
    void setCursorVisible(bool visible);
    void startBlinking();
    void updateCursorBlinking();
    void showText();
    void showSelection();
    void showCursor(int from, int to);
    // Runs an edit; if it throws, puts the text back as it was, then rethrows.
    template <class Edit>
    void undoneOnFailure(Edit edit);

    FieldEditing editing_;
    FieldLayout layout_;
    int hscroll_ = 0;
    int ascent_ = 0;      // the line's ascent, rounded as the toolkit rounds it
    int cursorWidth_ = 1;
    bool cursorVisible_ = false;
    bool blinkOn_ = false;
    bool blinking_ = false;
    bool edited_ = false;
    bool clickCausedFocus_ = false;
    int mouseYThreshold_ = 0;
    QPoint mousePressPosition_;
    QPoint tripleClickPosition_;
    QBasicTimer blinkTimer_;
    QBasicTimer tripleClickTimer_;
};
