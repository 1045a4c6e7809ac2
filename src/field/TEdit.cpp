// The text field widget: its making, the model's changes shown, its public members and its events' dispatch.
#include "TEdit.h"

#include <QKeyEvent>
#include <QTimer>

TEdit::TEdit(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setCursor(Qt::IBeamCursor);
    setBackgroundRole(QPalette::Base);
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
    layout_.setFont(font());
}

// Lays out and repaints what changed, and tells the listeners and screen readers.
void TEdit::showChange(const FieldChange &change)
{
    if (change.preeditChanged || change.textChanged)
        layOutChange(change);
    update(panelContents()); // the panel around the line stays as it is
    updateMicroFocus();
    announceEdits(change);
    if (change.selectionChanges > 0)
        showSelectionChange(change.selectionChanges);
    if (change.textChanged) {
        emit textChanged(editing_.text());
        if (OnChange)
            OnChange(this);
        if (change.edited)
            emit textEdited(editing_.text());
    }
}

// The changed text and pre-edit text given to the line.
void TEdit::layOutChange(const FieldChange &change)
{
    // The pre-edit text stands at the cursor: out of the line while the text changes.
    const FieldEditing::Preedit &preedit = editing_.preedit();
    if (change.textChanged) {
        const bool estimated = layout_.estimatesWidths();
        layout_.setPreedit(0, QString(), {});
        layout_.setText(editing_.text());
        freshEstimates_ = freshEstimates_ || (!estimated && layout_.estimatesWidths());
    }
    // Its formats, given from its start, count from the line's.
    QList<QTextLayout::FormatRange> formats = preedit.formats;
    for (QTextLayout::FormatRange &format : formats)
        format.start += editing_.cursor();
    layout_.setPreedit(editing_.cursor(), preedit.text, formats);
    layOutLater();
}

// A selection that changed `times`: the cursor shown or hidden, the
// listeners told each time, screen readers once.
void TEdit::showSelectionChange(int times)
{
    setCursorShown(cursorBlinks());
    for (int told = 0; told < times; ++told)
        emit selectionChanged();
    announceSelection();
}

void TEdit::setText(const QString &text)
{
    resetInputMethod();
    edit([&](FieldEditing &editing) { editing.setText(text); });
}

void TEdit::setCursorPosition(int position)
{
    edit([&](FieldEditing &editing) { editing.moveCursor(position); });
}

void TEdit::setSelection(int start, int length)
{
    edit([&](FieldEditing &editing) { editing.setSelection(start, length); });
}

void TEdit::insert(const QString &text)
{
    edit([&](FieldEditing &editing) { editing.insert(text); });
}

void TEdit::backspace()
{
    edit([](FieldEditing &editing) { editing.backspace(); });
}

void TEdit::home(bool mark)
{
    edit([&](FieldEditing &editing) { editing.moveCursor(0, mark); });
}

void TEdit::end(bool mark)
{
    edit([&](FieldEditing &editing) { editing.moveCursor(editing.text().size(), mark); });
}

void TEdit::replace(qsizetype start, qsizetype end, const QString &text)
{
    resetInputMethod();
    edit([&](FieldEditing &editing) {
        editing.commitPreedit();
        editing.replace(start, end, text);
    });
}

void TEdit::selectAll()
{
    edit([](FieldEditing &editing) { editing.selectAll(); });
}

void TEdit::deselect()
{
    edit([](FieldEditing &editing) { editing.deselect(); });
}

void TEdit::undo()
{
    resetInputMethod();
    edit([](FieldEditing &editing) { editing.undo(); });
}

void TEdit::redo()
{
    resetInputMethod();
    edit([](FieldEditing &editing) { editing.redo(); });
}

bool TEdit::event(QEvent *event)
{
    // What is kept while an event is handled holds for that event alone,
    // and for none nested in it.
    struct Handling {
        TEdit &field;
        explicit Handling(TEdit &edit) : field(edit)
        {
            ++field.eventsHandled_;
            field.panelContentsKept_ = false;
        }
        ~Handling()
        {
            --field.eventsHandled_;
            field.panelContentsKept_ = false;
        }
    } handling(*this);
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Keys the field takes are not the window's shortcuts while it has the focus.
        auto *key = static_cast<QKeyEvent *>(event);
        const FieldAction action = fieldActionFor(key);
        if ((action != FieldAction::None && action != FieldAction::Return) || typesText(key))
            event->accept();
        break;
    }
    case QEvent::WindowActivate:
        // A selection left in a field that lost the focus goes when its window comes back.
        QTimer::singleShot(0, this, [this] {
            if (!hasFocus())
                deselect();
        });
        break;
    case QEvent::ContextMenu:
        if (editing_.composing())
            return true;
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void TEdit::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == blinkTimer_.timerId()) {
        blink();
    } else if (event->timerId() == tripleClickTimer_.timerId()) {
        tripleClickTimer_.stop();
    } else if (event->timerId() == layoutTimer_.timerId()) {
        shapeWhileIdle();
    } else {
        QWidget::timerEvent(event);
    }
}

void TEdit::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FontChange:
        layout_.setFont(font());
        layOutLater();
        break;
    case QEvent::ActivationChange:
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
        update();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}
