// The text field widget: its events, painting, input method, clipboard and screen reader notices.
#include "TEdit.h"

#include "FieldKeys.h"
#include "ShownText.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QIcon>
#include <QInputMethod>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTimer>

#include <cmath>
#include <limits>

namespace {

// Between the contents' edges and the text line.
constexpr int sideMargin = 2;
constexpr int topMargin = 1;
// An input method's pop-up is placed by a rectangle this much wider than the cursor on each side.
constexpr int cursorRectMargin = 5;
// How many average characters wide the field would like to be.
constexpr int preferredCharacters = 17;
// How long one idle slice shapes the line, in nanoseconds: well within a frame.
constexpr qint64 layoutSlice = 2'000'000;

QClipboard *clipboard()
{
    return QGuiApplication::clipboard();
}

// A step of the cursor a character Left or Right, as seen: the other way
// in the text where it runs right to left.
void stepCharacter(FieldEditing &editing, bool right, bool mark, bool reversed)
{
    // A selection ends at its start for Left and at its end for Right,
    // whichever way the text runs, as the desktop's fields end it.
    if (!mark && editing.hasSelection() && arrowEndsSelection()) {
        editing.moveCursor(right ? editing.selectionEnd() : editing.selectionStart());
        return;
    }
    const int cursor = editing.cursor();
    editing.moveCursor(right != reversed ? editing.nextCharacter(cursor) : editing.previousCharacter(cursor), mark);
}

void stepWord(FieldEditing &editing, bool right, bool mark, bool reversed)
{
    const int cursor = editing.cursor();
    editing.moveCursor(right != reversed ? editing.nextWord(cursor) : editing.previousWord(cursor), mark);
}

// What a key does to the model; the clipboard's keys and Return do nothing to it.
void act(FieldEditing &editing, FieldAction action, bool reversed)
{
    switch (action) {
    case FieldAction::Left: stepCharacter(editing, false, false, reversed); break;
    case FieldAction::Right: stepCharacter(editing, true, false, reversed); break;
    case FieldAction::SelectLeft: stepCharacter(editing, false, true, reversed); break;
    case FieldAction::SelectRight: stepCharacter(editing, true, true, reversed); break;
    case FieldAction::WordLeft: stepWord(editing, false, false, reversed); break;
    case FieldAction::WordRight: stepWord(editing, true, false, reversed); break;
    case FieldAction::SelectWordLeft: stepWord(editing, false, true, reversed); break;
    case FieldAction::SelectWordRight: stepWord(editing, true, true, reversed); break;
    case FieldAction::Home: editing.moveCursor(0); break;
    case FieldAction::End: editing.moveCursor(editing.text().size()); break;
    case FieldAction::SelectHome: editing.moveCursor(0, true); break;
    case FieldAction::SelectEnd: editing.moveCursor(editing.text().size(), true); break;
    case FieldAction::Backspace: editing.backspace(); break;
    case FieldAction::Delete: editing.del(); break;
    case FieldAction::DeleteWordBackward: editing.deleteWordBackward(); break;
    case FieldAction::DeleteWordForward: editing.deleteWordForward(); break;
    case FieldAction::DeleteToEnd: editing.deleteToEnd(); break;
    case FieldAction::DeleteLine: editing.deleteLine(); break;
    case FieldAction::SelectAll: editing.selectAll(); break;
    case FieldAction::Undo: editing.undo(); break;
    case FieldAction::Redo: editing.redo(); break;
    case FieldAction::Cut:
    case FieldAction::Copy:
    case FieldAction::Paste:
    case FieldAction::Return:
    case FieldAction::None:
        break;
    }
}

} // namespace

// The input method composes for the focused field only: another field's
// change is none of its business.
void TEdit::resetInputMethod() const
{
    if (hasFocus())
        QGuiApplication::inputMethod()->reset();
}

// A click away from the text being composed ends the composition: the
// input method commits it, else the field takes it as it stands, and the
// input method then starts afresh, so that nothing it held comes in again
// with its next key and its candidate window closes.
void TEdit::finishComposing()
{
    if (!editing_.composing())
        return;
    if (hasFocus()) // one that commits itself does so at once, through inputMethodEvent()
        QGuiApplication::inputMethod()->commit();
    edit([](FieldEditing &editing) { editing.commitPreedit(); });
    resetInputMethod();
}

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

// Lays out and repaints what changed, and tells the listeners and screen readers.
void TEdit::showChange(const FieldChange &change)
{
    if (change.preeditChanged || change.textChanged)
        layOutChange(change);
    update();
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

// Screen readers told what text went and came, and where the cursor went.
void TEdit::announceEdits(const FieldChange &change)
{
    for (const FieldChange::Replacement &replacement : change.replacements) {
        if (!replacement.removed.isEmpty()) {
            QAccessibleTextRemoveEvent removed(this, replacement.position, replacement.removed);
            QAccessible::updateAccessibility(&removed);
        }
        if (!replacement.inserted.isEmpty()) {
            QAccessibleTextInsertEvent inserted(this, replacement.position, replacement.inserted);
            QAccessible::updateAccessibility(&inserted);
        }
    }
    if (change.cursorMoved(editing_.cursor()) && !editing_.hasSelection()) {
        QAccessibleTextCursorEvent moved(this, editing_.cursor());
        QAccessible::updateAccessibility(&moved);
    }
}

// A selection that changed `times`: the cursor shown or hidden, the
// listeners told each time, screen readers once.
void TEdit::showSelectionChange(int times)
{
    setCursorShown(cursorBlinks());
    for (int told = 0; told < times; ++told)
        emit selectionChanged();
    QAccessibleTextSelectionEvent selected(this, editing_.selectionStart(), editing_.selectionEnd());
    selected.setCursorPosition(editing_.cursor());
    QAccessible::updateAccessibility(&selected);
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

void TEdit::copy() const
{
    if (editing_.hasSelection())
        clipboard()->setText(editing_.selectedText());
}

void TEdit::cut()
{
    if (!editing_.hasSelection())
        return;
    copy();
    edit([](FieldEditing &editing) { editing.removeSelection(); });
}

void TEdit::paste()
{
    pasteFrom(false);
}

// The clipboard's text, or the X primary selection's, in place of the
// selection. A paste that brings nothing (the clipboard is empty, or its
// owner stalled or went away while the toolkit waited) changes nothing.
void TEdit::pasteFrom(bool selection)
{
    const QString text = clipboard()->text(selection ? QClipboard::Selection : QClipboard::Clipboard);
    if (text.isEmpty())
        return;
    edit([&](FieldEditing &editing) { editing.paste(text); });
}

bool TEdit::event(QEvent *event)
{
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

void TEdit::perform(FieldAction action)
{
    // The arrows go the way the text runs.
    const bool reversed = editing_.direction() == Qt::RightToLeft;
    edit([&](FieldEditing &editing) { act(editing, action, reversed); });
}

void TEdit::keyPressEvent(QKeyEvent *event)
{
    const FieldAction action = fieldActionFor(event);
    switch (action) {
    case FieldAction::Return:
        // Enter is the window's.
        event->ignore();
        return;
    case FieldAction::Cut: cut(); break;
    case FieldAction::Copy: copy(); break;
    case FieldAction::Paste: paste(); break;
    case FieldAction::None:
        if (!typesText(event)) {
            event->ignore();
            return;
        }
        insert(event->text());
        break;
    default:
        perform(action);
        break;
    }
    event->accept();
    offerSelection();
    restartBlinking();
}

// What a key or the mouse left selected becomes the X primary selection, as
// in every field of the desktop; a selection the program makes does not.
void TEdit::offerSelection() const
{
    if (editing_.hasSelection() && clipboard()->supportsSelection())
        clipboard()->setText(editing_.selectedText(), QClipboard::Selection);
}

void TEdit::inputMethodEvent(QInputMethodEvent *event)
{
    FieldEditing::Preedit preedit;
    preedit.text = event->preeditString();
    preedit.cursor = int(preedit.text.size());
    int selectionStart = -1, selectionLength = 0;
    for (const QInputMethodEvent::Attribute &attribute : event->attributes()) {
        switch (attribute.type) {
        case QInputMethodEvent::Cursor:
            preedit.cursor = attribute.start;
            preedit.cursorShown = attribute.length != 0;
            break;
        case QInputMethodEvent::TextFormat: {
            const QTextCharFormat format = attribute.value.value<QTextFormat>().toCharFormat();
            const qsizetype start = std::clamp<qsizetype>(attribute.start, 0, preedit.text.size());
            const qsizetype length = std::clamp<qsizetype>(attribute.length, 0, preedit.text.size() - start);
            if (format.isValid() && length > 0)
                preedit.formats.append({int(start), int(length), format});
            break;
        }
        case QInputMethodEvent::Selection:
            selectionStart = attribute.start;
            selectionLength = attribute.length;
            break;
        default:
            break;
        }
    }
    edit([&](FieldEditing &editing) {
        editing.setPreedit({});
        editing.commit(event->commitString(), event->replacementStart(), event->replacementLength());
        if (selectionStart >= 0 && preedit.text.isEmpty())
            editing.setSelection(selectionStart, selectionLength);
        editing.setPreedit(preedit);
    });
    setCursorShown(cursorBlinks());
}

QVariant TEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    return inputMethodQuery(query, QVariant());
}

QVariant TEdit::inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const
{
    const QString &text = editing_.text();
    const int cursor = editing_.cursor();
    // How much text around the cursor is asked for: all of it unless said.
    const auto around = [&](qsizetype available) {
        bool given = false;
        const qsizetype asked = argument.toLongLong(&given);
        return given ? std::clamp<qsizetype>(asked, 0, available) : available;
    };
    switch (query) {
    case Qt::ImEnabled:
        return isEnabled();
    case Qt::ImCursorRectangle:
        return cursorRect();
    case Qt::ImAnchorRectangle:
        return cursorRectAt(editing_.anchor());
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
    case Qt::ImAbsolutePosition:
        if (argument.canConvert<QPointF>() && !argument.toPointF().isNull())
            return cursorPositionAt(argument.toPointF().toPoint());
        return cursor;
    case Qt::ImAnchorPosition:
        return editing_.anchor();
    case Qt::ImSurroundingText:
        return text;
    case Qt::ImCurrentSelection:
        return editing_.selectedText();
    case Qt::ImMaximumTextLength:
        return editing_.maxLength();
    case Qt::ImTextBeforeCursor: {
        const qsizetype length = around(cursor);
        return text.sliced(cursor - length, length);
    }
    case Qt::ImTextAfterCursor:
        return text.sliced(cursor, around(text.size() - cursor));
    case Qt::ImReadOnly:
        return false;
    default:
        return QWidget::inputMethodQuery(query);
    }
}

void TEdit::styleOption(QStyleOptionFrame *option) const
{
    option->initFrom(this);
    option->rect = contentsRect();
    option->lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, option, this);
    option->midLineWidth = 0;
    option->state |= QStyle::State_Sunken;
    option->features = QStyleOptionFrame::None;
}

// The band the line is drawn in: centred in the contents, and as tall as
// the font or as what the glyphs cover, whichever is taller.
QRect TEdit::lineRect() const
{
    QStyleOptionFrame option;
    styleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const int height = std::max(fontMetrics().height(), int(std::lround(layout_.inkHeight())));
    return QRect(contents.x() + sideMargin, contents.y() + (contents.height() - height + 1) / 2,
                 contents.width() - 2 * sideMargin, height);
}

// Where the line's top left lies in the field: scrolled, and with its
// baseline where the field's own font puts it.
QPoint TEdit::lineOrigin() const
{
    const QRect line = lineRect();
    return QPoint(line.x() - scroll_, line.y() + fontMetrics().ascent() - int(std::lround(layout_.ascent())));
}

// A text position's place on the line, which holds the pre-edit text at the cursor.
int TEdit::linePosition(int position) const
{
    const FieldEditing::Preedit &preedit = editing_.preedit();
    if (editing_.composing() && position == editing_.cursor())
        return position + preedit.cursor;
    if (editing_.composing() && position > editing_.cursor())
        return position + int(preedit.text.size());
    return position;
}

int TEdit::lineX(int position) const
{
    return int(std::lround(layout_.cursorToX(linePosition(position))));
}

// Shapes more of the line, and scrolls it by as much as that moves what
// shows: the cursor where it is in view, else what stands at the view's left
// edge, so that the view stays where it is.
template <class Shaping>
void TEdit::shapeKeepingViewStill(Shaping shaping)
{
    if (freshEstimates_) { // the view stands where it did in the line as shaped before
        shaping();
        return;
    }
    const int cursorX = lineX(editing_.cursor());
    const bool cursorInView = cursorX >= scroll_ && cursorX - scroll_ < lineRect().width();
    const int anchor = cursorInView ? linePosition(editing_.cursor()) : layout_.xToCursor(scroll_);
    const int before = int(std::lround(layout_.cursorToX(anchor)));
    shaping();
    scroll_ += int(std::lround(layout_.cursorToX(anchor))) - before;
}

// What the line has still to shape, shaped while the field is idle, in
// slices short enough that a key waits for none.
void TEdit::layOutLater()
{
    if (!layout_.allShaped())
        layoutTimer_.start(0, this);
}

// The text position nearest to `x`; a point on the pre-edit text gives the cursor.
int TEdit::textPositionAt(int x) const
{
    int onLine = layout_.xToCursor(x - lineOrigin().x());
    if (editing_.composing() && onLine > editing_.cursor()) {
        const int preeditLength = int(editing_.preedit().text.size());
        onLine = std::max(editing_.cursor(), onLine - preeditLength);
    }
    return std::clamp(onLine, 0, int(editing_.text().size()));
}

// Where a click at `x` puts the cursor: between the whole characters
// nearest the point. The line answers as the toolkit's does, which over a
// character the fonts draw as several glyphs can be a place inside it, or
// past it, as far as the end of the run it stands in: from there the
// cursor goes on to each place beside it that is nearer the point. Where
// some of the line runs right to left, the places beside each other in the
// text need not stand so on the line, and the line's answer stands.
int TEdit::clickedPosition(int x) const
{
    int nearest = wholeCharacterStart(editing_.text(), textPositionAt(x));
    if (layout_.holdsRightToLeft())
        return nearest;
    const qreal onLine = x - lineOrigin().x();
    const auto distance = [&](int position) { return std::abs(layout_.cursorToX(linePosition(position)) - onLine); };
    for (bool moved = true; moved;) {
        moved = false;
        for (const int beside : {editing_.previousCharacter(nearest), editing_.nextCharacter(nearest)}) {
            if (beside != nearest && distance(beside) < distance(nearest)) {
                nearest = beside;
                moved = true;
                break;
            }
        }
    }
    return nearest;
}

int TEdit::cursorPositionAt(const QPoint &point) const
{
    return textPositionAt(point.x());
}

QRect TEdit::cursorRectAt(int position) const
{
    const int x = lineX(std::clamp(position, 0, int(editing_.text().size())));
    const int height = int(std::ceil(layout_.ascent() + layout_.descent())) + 1;
    const QRect rect(x - cursorRectMargin, 0, cursorWidth_ + 2 * cursorRectMargin - 1, height);
    return rect.translated(lineOrigin());
}

QRect TEdit::characterRect(int position) const
{
    const int length = int(editing_.text().size());
    const int start = std::clamp(position, 0, length), end = editing_.nextCharacter(start);
    const int left = lineX(start), right = lineX(end);
    const QRect line = lineRect();
    return QRect(std::min(left, right) + lineOrigin().x(), line.y(), std::abs(right - left), line.height());
}

bool TEdit::onPreedit(const QPoint &point) const
{
    if (!editing_.composing())
        return false;
    const int onLine = layout_.xToCursor(point.x() - lineOrigin().x()) - editing_.cursor();
    return onLine >= 0 && onLine <= editing_.preedit().text.size();
}

QSize TEdit::sizeHint() const
{
    ensurePolished();
    const QFontMetrics metrics = fontMetrics();
    const QSize contents(metrics.horizontalAdvance(u'x') * preferredCharacters + 2 * sideMargin,
                         std::max(metrics.height(), 14) + 2 * topMargin);
    QStyleOptionFrame option;
    styleOption(&option);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, this);
}

// Scrolls the line as little as keeps the cursor in view; a line shorter
// than the view stands at the side its text starts from.
void TEdit::scrollToCursor()
{
    const QRect line = lineRect();
    // The view is placed by where the cursor and the line's end stand from
    // its left edge. Text that waits to be shaped lies at least the view's
    // width off the cursor (see below), and where it lies right of the view's
    // edge, the view goes with the cursor whatever its width. Where it lies
    // left of it, as where all of a long text is replaced while the view is
    // scrolled, where the view now stands depends on all of it.
    if (freshEstimates_ && layout_.waitsLeftOf(scroll_))
        layout_.layOutSome(std::numeric_limits<qint64>::max());
    // Whatever the view shows once scrolled lies within its width of the
    // cursor, and what the field's margins stand over within the field's.
    shapeKeepingViewStill([&] { layout_.layOutAround(linePosition(editing_.cursor()), width()); });
    freshEstimates_ = false; // placed by them from here on
    const int used = int(std::lround(layout_.naturalWidth())) + 1;
    const int cursorX = lineX(editing_.cursor());
    // Aligned by the text's own direction; a text without one runs left to right.
    const bool rightAligned = editing_.direction() == Qt::RightToLeft;
    if (used <= line.width())
        scroll_ = rightAligned ? used - line.width() + 1 : 0;
    else if (cursorX - scroll_ >= line.width())
        scroll_ = cursorX - line.width() + 1;
    else if (cursorX < scroll_ && scroll_ < used)
        scroll_ = cursorX;
    else if (used - scroll_ < line.width())
        scroll_ = used - line.width() + 1;
    else
        scroll_ = std::max(0, scroll_);
}

void TEdit::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    QStyleOptionFrame panel;
    styleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    painter.setClipRect(contents);
    scrollToCursor();

    const QPoint origin = lineOrigin();
    const QPalette palette = this->palette();
    painter.setPen(palette.text().color());
    const FieldEditing::Preedit &preedit = editing_.preedit();
    const auto onLine = [&](int position) {
        return position > editing_.cursor() ? position + int(preedit.text.size()) : position;
    };
    const int selectionStart = editing_.hasSelection() ? onLine(editing_.selectionStart()) : 0;
    const int selectionEnd = editing_.hasSelection() ? onLine(editing_.selectionEnd()) : 0;
    layout_.draw(&painter, origin, contents.intersected(event->rect()), selectionStart, selectionEnd, palette);
    cursorWidth_ = style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, this);
    if ((cursorShown_ || dropCursor_) && blinkOn_ && preedit.cursorShown)
        layout_.drawCursor(&painter, origin, editing_.cursor() + (editing_.composing() ? preedit.cursor : 0),
                           cursorWidth_);
    if (!warmedUp_) { // once the first frame is out, while the program is idle
        warmedUp_ = true;
        QTimer::singleShot(0, this, [this] { layout_.warmUp(); });
    }
}

// The cursor shows in a focused field; over a selection only where the style says so.
bool TEdit::cursorBlinks() const
{
    if (!focused_)
        return false;
    if (!editing_.hasSelection())
        return true;
    QStyleOptionFrame option;
    styleOption(&option);
    return style()->styleHint(QStyle::SH_BlinkCursorWhenTextSelected, &option, this);
}

void TEdit::setCursorShown(bool shown)
{
    if (cursorShown_ != shown) {
        cursorShown_ = shown;
        update(cursorRect());
    }
}

// The cursor comes back at once after a key and blinks on from there.
void TEdit::restartBlinking()
{
    blinkTimer_.stop();
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    if (focused_ && flashTime >= 2)
        blinkTimer_.start(flashTime / 2, this);
    blinkOn_ = true;
    update(cursorRect());
}

void TEdit::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == blinkTimer_.timerId()) {
        // A blink repaints the cursor's own few pixels, nothing else.
        blinkOn_ = !blinkOn_;
        update(cursorRect());
    } else if (event->timerId() == tripleClickTimer_.timerId()) {
        tripleClickTimer_.stop();
    } else if (event->timerId() == layoutTimer_.timerId()) {
        shapeKeepingViewStill([this] { layout_.layOutWhileIdle(layoutSlice); });
        if (layout_.allShaped()) {
            // Shaped, the view's own pieces may stand a fraction of a
            // pixel away, and the line may be taller.
            layoutTimer_.stop();
            update();
        }
    } else {
        QWidget::timerEvent(event);
    }
}

void TEdit::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    pressedAt_ = at;
    if (event->button() == Qt::RightButton)
        return;
    if (onPreedit(at))
        return;
    const bool tripleClick = tripleClickTimer_.isActive()
                             && (at - doubleClickedAt_).manhattanLength() < QApplication::startDragDistance();
    finishComposing();
    edit([&](FieldEditing &editing) {
        if (tripleClick)
            editing.selectAll();
        else
            editing.moveCursor(clickedPosition(at.x()), event->modifiers() & Qt::ShiftModifier);
    });
}

void TEdit::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint at = event->position().toPoint();
    // Dragged well below the line selects to the text's end, well above to
    // its start, whichever way the text runs, as the desktop's fields do.
    const int threshold = QGuiApplication::styleHints()->mouseQuickSelectionThreshold();
    const bool towardsEnd = at.y() > pressedAt_.y() + threshold, towardsStart = at.y() + threshold < pressedAt_.y();
    edit([&](FieldEditing &editing) {
        if (threshold > 0 && (towardsEnd || towardsStart))
            editing.moveCursor(towardsEnd ? editing.text().size() : 0, true);
        else
            editing.moveCursor(clickedPosition(at.x()), true);
    });
}

void TEdit::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (onPreedit(at)) {
        const int onPreeditAt = layout_.xToCursor(at.x() - lineOrigin().x()) - editing_.cursor();
        QGuiApplication::inputMethod()->invokeAction(QInputMethod::Click, onPreeditAt);
        return;
    }
    if (clipboard()->supportsSelection()) {
        // Selecting with the mouse offers the X primary selection; a middle
        // click pastes it at the click, in place of the field's own selection.
        if (event->button() == Qt::LeftButton) {
            offerSelection();
        } else if (event->button() == Qt::MiddleButton) {
            deselect();
            pasteFrom(true);
        }
    }
    if (event->button() == Qt::LeftButton && rect().contains(at) && qApp->autoSipEnabled()) {
        const auto request = QStyle::RequestSoftwareInputPanel(style()->styleHint(QStyle::SH_RequestSoftwareInputPanel));
        if (!focusedByClick_ || request == QStyle::RSIP_OnMouseClick)
            QGuiApplication::inputMethod()->show();
    }
    focusedByClick_ = false;
}

void TEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    // A double click on the text being composed takes it as it stands first.
    finishComposing();
    edit([&](FieldEditing &editing) {
        editing.selectWordAt(textPositionAt(at.x()));
    });
    doubleClickedAt_ = at;
    tripleClickTimer_.start(QApplication::doubleClickInterval(), this);
}

void TEdit::focusInEvent(QFocusEvent *event)
{
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        if (!editing_.hasSelection())
            selectAll();
        break;
    case Qt::MouseFocusReason:
        focusedByClick_ = true;
        break;
    default:
        break;
    }
    focused_ = true;
    setCursorShown(cursorBlinks());
    restartBlinking();
    update();
}

void TEdit::focusOutEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        deselect();
    focused_ = false;
    setCursorShown(false);
    restartBlinking();
    QWidget::focusOutEvent(event);
}

void TEdit::dragEnterEvent(QDragEnterEvent *event)
{
    dragMoveEvent(event);
}

void TEdit::dragMoveEvent(QDragMoveEvent *event)
{
    if (!event->mimeData()->hasText())
        return;
    event->acceptProposedAction();
    setCursorPosition(textPositionAt(event->position().toPoint().x()));
    dropCursor_ = true;
    update();
}

void TEdit::dragLeaveEvent(QDragLeaveEvent *)
{
    dropCursor_ = false;
    update();
}

void TEdit::dropEvent(QDropEvent *event)
{
    dropCursor_ = false;
    const QString dropped = event->mimeData()->text();
    if (dropped.isNull()) {
        event->ignore();
        update();
        return;
    }
    // It goes in at the drop point; the selection's text stays.
    event->acceptProposedAction();
    const int at = textPositionAt(event->position().toPoint().x());
    edit([&](FieldEditing &editing) {
        editing.moveCursor(at);
        editing.paste(dropped);
    });
}

void TEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = contextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// The desktop's menu of a field, in the toolkit's own translated words.
QMenu *TEdit::contextMenu()
{
    auto *menu = new QMenu(this);
    const bool shortcuts = QGuiApplication::styleHints()->showShortcutsInContextMenus();
    const auto entry = [&](const char *text, const char *icon, bool enabled, auto slot,
                           QKeySequence::StandardKey key = QKeySequence::UnknownKey) {
        QString label = QCoreApplication::translate("QLineEdit", text);
        if (shortcuts && key != QKeySequence::UnknownKey)
            label += u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
        QAction *action = menu->addAction(QIcon::fromTheme(QLatin1StringView(icon)), label);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, slot);
    };
    const bool selected = editing_.hasSelection();
    entry("&Undo", "edit-undo", isUndoAvailable(), &TEdit::undo, QKeySequence::Undo);
    entry("&Redo", "edit-redo", isRedoAvailable(), &TEdit::redo, QKeySequence::Redo);
    menu->addSeparator();
    entry("Cu&t", "edit-cut", selected, &TEdit::cut, QKeySequence::Cut);
    entry("&Copy", "edit-copy", selected, &TEdit::copy, QKeySequence::Copy);
    entry("&Paste", "edit-paste", !clipboard()->text().isEmpty(), &TEdit::paste, QKeySequence::Paste);
    entry("Delete", "edit-delete", selected, [this] {
        resetInputMethod();
        edit([](FieldEditing &editing) { editing.removeSelection(); });
    });
    menu->addSeparator();
    entry("Select All", "edit-select-all", !editing_.text().isEmpty() && !editing_.allSelected(), &TEdit::selectAll,
          QKeySequence::SelectAll);
    return menu;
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
