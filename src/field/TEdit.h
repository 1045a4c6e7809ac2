#pragma once

#include "FieldEditing.h"
#include "FieldKeys.h"
#include "FieldLayout.h"
#include "FieldPanel.h"

#include "Events.h"
#include "String.h"

#include <QBasicTimer>
#include <QWidget>

class QMenu;
class QStyleOptionFrame;

// A single-line text field that a user cannot tell from the desktop's own:
// the same keys, mouse, input methods, clipboard and selection, undo steps,
// context menu, look and screen reader text. It lays out and draws only
// what is in view, so that a keystroke or a blink of the cursor costs no
// more in the longest text than in a short one.
//
// Two promises of its own:
// - Text that would not fit into the field's maximum is cut after the last whole
//   character that fits, whichever way it comes in (typing, an input method, a
//   paste by key, menu or middle click, a drop, a screen reader), never inside a
//   character.
// - An edit that fails halfway (memory runs out) leaves the field as it was
//   before the edit (text, selection, undo history), and the error goes on
//   to the event loop.
class TEdit : public QWidget, public TObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged USER true)

public:
    explicit TEdit(QWidget *parent = nullptr);

    QString text() const { return editing_.text(); }
    // The text as the program's windows read and write it.
    String Text() const { return editing_.text().toStdU16String(); }
    void SetText(const String &text) { setText(QString::fromStdU16String(text)); }
    // Runs at every change of the text, whatever made it, after textChanged.
    TNotifyEvent OnChange;
    int maxLength() const { return editing_.maxLength(); }
    int cursorPosition() const { return editing_.cursor(); }
    void setCursorPosition(int position);
    bool hasSelectedText() const { return editing_.hasSelection(); }
    QString selectedText() const { return editing_.selectedText(); }
    // The selection's ends, -1 when nothing is selected.
    int selectionStart() const { return editing_.selectionStart(); }
    int selectionEnd() const { return editing_.selectionEnd(); }
    void setSelection(int start, int length);
    bool isUndoAvailable() const { return editing_.canUndo(); }
    bool isRedoAvailable() const { return editing_.canRedo(); }

    // Edits as by the user, in place of the selection.
    void insert(const QString &text);
    void backspace();
    void home(bool mark);
    void end(bool mark);
    // An outside editor (a screen reader) puts `text` in place of `start` .. `end`.
    void replace(qsizetype start, qsizetype end, const QString &text);

    // Where the cursor is drawn, widened for an input method's pop-up, in
    // the field's coordinates; or would be at `position`.
    QRect cursorRect() const { return cursorRectAt(cursorPosition()); }
    QRect cursorRectAt(int position) const;
    // The text position nearest to `point`, in the field's coordinates, as
    // the toolkit's line answers it: inside a character the font draws as
    // several glyphs, a position inside it.
    int cursorPositionAt(const QPoint &point) const;
    // The box of the character that starts at `position`, in the field's coordinates.
    QRect characterRect(int position) const;

    // The units its line has shaped and drawn since last asked.
    FieldLayout::Work takeLayoutWork() const { return layout_.takeWork(); }

    QSize sizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    Q_INVOKABLE QVariant inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const;

public slots:
    void setText(const QString &text);
    void selectAll();
    void deselect();
    void undo();
    void redo();
    void cut();
    void copy() const;
    void paste();

signals:
    void textChanged(const QString &text);
    void textEdited(const QString &text);
    void selectionChanged();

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
    // Runs an edit of the model and shows what it changed; if the edit
    // throws, puts all back as it was, history and selection included,
    // then lets the error go on.
    template <class Edit>
    void edit(Edit &&change);
    void showChange(const FieldChange &change);
    void layOutChange(const FieldChange &change);
    void announceEdits(const FieldChange &change);
    void showSelectionChange(int times);
    void announceSelection();
    void perform(FieldAction action);
    void pasteFrom(bool selection);
    void offerSelection() const;
    void resetInputMethod() const;
    void finishComposing();
    QVariant inputMethodPlace(Qt::InputMethodQuery query, const QVariant &argument) const;
    QVariant inputMethodText(Qt::InputMethodQuery query, const QVariant &argument) const;
    QMenu *contextMenu();

    void styleOption(QStyleOptionFrame *option) const;
    QRect panelContents() const;
    QRect lineRect() const;
    QPoint lineOrigin() const;
    int linePosition(int position) const;
    int lineX(int position) const;
    template <class Shaping>
    void shapeKeepingViewStill(Shaping shaping);
    void layOutLater();
    void shapeWhileIdle();
    int textPositionAt(int x) const;
    int clickedPosition(int x) const;
    bool onPreedit(const QPoint &point) const;
    void scrollToCursor();
    void placeView(qreal x, int offset);

    bool cursorBlinks() const;
    void restartBlinking();
    void setCursorShown(bool shown);
    void blink();
    void updateCursor();

    FieldEditing editing_;
    FieldLayout layout_;
    FieldPanel panel_;
    int scroll_ = 0;         // how far the line is scrolled left, in pixels
    // What rounding the place the view was put by to whole pixels left off
    // (see placeView): the view follows that place exactly as widths come in.
    qreal scrollRounding_ = 0;
    // Some of the line stands in at an estimated width, and the view has not
    // been placed since: the scroll still counts in the line as last shaped.
    bool freshEstimates_ = false;
    int cursorWidth_ = 1;
    bool focused_ = false;   // the cursor blinks
    bool cursorShown_ = false;
    bool blinkOn_ = true;
    bool warmedUp_ = false;  // the fonts text may need opened, once it first showed
    bool dropCursor_ = false; // a drag over the field shows where it would drop
    bool focusedByClick_ = false;
    QPoint pressedAt_;
    QPoint doubleClickedAt_;
    QBasicTimer blinkTimer_;
    QBasicTimer tripleClickTimer_;
    QBasicTimer layoutTimer_; // shapes the rest of a long change
    // While an event is handled, the panel's contents as the style left
    // them, for the contents rectangle they were found in: a key asks for
    // them several times, and every change of style, state or size comes
    // as an event of its own, which finds them anew.
    int eventsHandled_ = 0; // nested
    mutable QRect keptContentsRect_, keptPanelContents_;
    mutable bool panelContentsKept_ = false;
};

template <class Edit>
void TEdit::edit(Edit &&change)
{
    FieldEditing::Transaction transaction(editing_);
    try {
        change(editing_);
    } catch (...) {
        transaction.rollBack();
        showChange(editing_.takeChange());
        throw;
    }
    showChange(editing_.takeChange());
}
