#pragma once

#include <QClipboard>
#include <QLineEdit>

// A single-line input field as the toolkit has it, with two promises of its own:
// - Text that would not fit into the field's maximum is cut after the last whole
//   character that fits, whichever way it comes in (typing, an input method, a
//   paste by key, menu or middle click, a drop), never inside a character.
// - An edit that fails halfway (memory runs out) leaves the text as it was
//   before the edit, and the error goes on to the event loop.
class TEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TEdit(QWidget *parent = nullptr);

    // Pastes as paste() does, cutting what does not fit.
    void pasteWhole(QClipboard::Mode mode = QClipboard::Clipboard);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // What of `text` fits when it replaces `replaced` units of the field's text.
    QString fitting(const QString &text, qsizetype replaced) const;
    qsizetype selectedLength() const { return hasSelectedText() ? selectedText().size() : 0; }
    // Runs an edit; if it throws, puts the text back as it was, then rethrows.
    template <class Edit>
    void undoneOnFailure(Edit edit);
};
