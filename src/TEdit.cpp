/*
 * Shows and drives a one-line text field: events become calls on the editing model in editing_,
 * and the model's signals come back to refresh the layout, repaint, and inform the input method
 * and screen readers before they go on as the field's own signals. The model counts positions in
 * the text alone, while the layout also holds the text being composed, so positions are converted
 * on the way between them. Painting settles the scroll offset and the cursor width, and the
 * mapping between pixels and positions reads what the last paint left. Events are handled under a
 * guard that puts the text back if handling throws.
 */
#include "TEdit.h"

#include "FieldAccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTimer>

#include <cmath>

namespace {

// The toolkit's margins between a field's contents and its text.
constexpr int horizontalMargin = 2;
constexpr int verticalMargin = 1;

// A menu entry's text with its shortcut, as the toolkit's menus show it.
QString withShortcut(const char *text, QKeySequence::StandardKey key)
{
    // Looked up in the toolkit's own translation context, so its existing translations serve these
    // entries.
    QString entry = QCoreApplication::translate("QLineEdit", text);
    // A menu sets what follows the tab in its shortcut column.
    if (QGuiApplication::styleHints()->showShortcutsInContextMenus())
        entry += u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
    return entry;
}

// Leaves the action without an icon where the theme has none of that name.
void setThemeIcon(QAction *action, const QString &name)
{
    const QIcon icon = QIcon::fromTheme(name);
    if (!icon.isNull())
        action->setIcon(icon);
}

} // namespace

TEdit::TEdit(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
    setBackgroundRole(QPalette::Base);
    setAttribute(Qt::WA_KeyCompression);
    setMouseTracking(true);
    setAcceptDrops(true);
    setAttribute(Qt::WA_MacShowFocusRect);
    setCursor(Qt::IBeamCursor);
    FieldAccessible::install();
    // A threshold of 0 turns off the selecting by vertical dragging in mouseMoveEvent.
    mouseYThreshold_ = QGuiApplication::styleHints()->mouseQuickSelectionThreshold();
    layout_.setFont(font());
    // The layout's rounded ascent is kept because controlRect and paintEvent both place the
    // baseline by it. It has to be read again after each change of the layout's font, text or
    // pre-edit text, or the cursor rectangle and the drawn line would use a stale height.
    ascent_ = qRound(layout_.ascent());

    // The layout is brought up to date before the signal goes on, so a listener that asks for the
    // cursor's rectangle gets one for the new text.
    connect(&editing_, &FieldEditing::textChanged, this, [this](const QString &text) {
        showText();
        emit textChanged(text);
    });
    // The mark says that editingFinished is still owed; focusOutEvent pays it when the focus
    // leaves.
    connect(&editing_, &FieldEditing::textEdited, this, [this](const QString &text) {
        edited_ = true;
        emit textEdited(text);
    });
    connect(&editing_, &FieldEditing::cursorPositionChanged, this, &TEdit::showCursor);
    connect(&editing_, &FieldEditing::selectionChanged, this, &TEdit::showSelection);
    connect(&editing_, &FieldEditing::returnPressed, this, [this] {
        emit returnPressed();
        // Cleared before editingFinished goes out, so a listener that moves the focus away does
        // not bring on a second one through focusOutEvent.
        edited_ = false;
        emit editingFinished();
    });
    // The composed text goes to the layout alone, at the cursor; text() stays without it until it
    // is committed.
    connect(&editing_, &FieldEditing::preeditChanged, this, [this] {
        layout_.setPreedit(editing_.cursor(), editing_.preeditText(), editing_.preeditFormats());
        ascent_ = qRound(layout_.ascent());
        update();
        updateMicroFocus();
    });
    connect(&editing_, &FieldEditing::inserted, this, [this](int position, const QString &text) {
        QAccessibleTextInsertEvent inserted(this, position, text);
        QAccessible::updateAccessibility(&inserted);
    });
    connect(&editing_, &FieldEditing::removed, this, [this](int position, const QString &text) {
        QAccessibleTextRemoveEvent removed(this, position, text);
        QAccessible::updateAccessibility(&removed);
    });
}

// Clears the edited mark first, so a text set by the program drops the editingFinished that
// earlier typing had made due.
void TEdit::setText(const QString &text)
{
    edited_ = false;
    editing_.setText(text);
}

void TEdit::setMaxLength(int length)
{
    editing_.setMaxLength(length);
}

// Returns early when nothing changes, so ReadOnlyChange is sent for real changes. A read-only
// field takes no input method, and its blink timer stays stopped.
void TEdit::setReadOnly(bool readOnly)
{
    if (readOnly == isReadOnly())
        return;
    editing_.setReadOnly(readOnly);
    setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
    updateCursorBlinking();
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack.
    QEvent changed(QEvent::ReadOnlyChange);
    QCoreApplication::sendEvent(this, &changed);
    update();
}

// The input method is reset before the model changes, so that a composition begun in the old text
// is not carried into the new one. undo, redo and the menu's Delete keep the same order.
void TEdit::clear()
{
    QGuiApplication::inputMethod()->reset();
    editing_.clear();
}

void TEdit::undo()
{
    QGuiApplication::inputMethod()->reset();
    editing_.undo();
}

void TEdit::redo()
{
    QGuiApplication::inputMethod()->reset();
    editing_.redo();
}

// The layout comes first: the ascent is read from it, and updateMicroFocus makes the input method
// ask for a cursor rectangle computed from it.
void TEdit::showText()
{
    layout_.setText(editing_.text());
    ascent_ = qRound(layout_.ascent());
    update();
    updateMicroFocus();
}

void TEdit::showCursor(int from, int to)
{
    update();
    updateMicroFocus();
    // While text is selected no separate cursor event is sent; the event showSelection sends
    // carries the cursor position along with the selection.
    if (!hasSelectedText()) {
        QAccessibleTextCursorEvent moved(this, to);
        QAccessible::updateAccessibility(&moved);
    }
    emit cursorPositionChanged(from, to);
}

void TEdit::showSelection()
{
    // During composition the cursor's visibility is left as it is. Otherwise the style decides
    // while text is selected, and the focus decides when nothing is.
    if (!editing_.composing()) {
        QStyleOptionFrame option;
        initStyleOption(&option);
        setCursorVisible(hasSelectedText() ? style()->styleHint(QStyle::SH_BlinkCursorWhenTextSelected, &option, this)
                                           : hasFocus());
    }
    update();
    emit selectionChanged();
    QAccessibleTextSelectionEvent selected(this, editing_.selectionStart(), editing_.selectionEnd());
    selected.setCursorPosition(editing_.cursor());
    QAccessible::updateAccessibility(&selected);
}

// Runs an edit and, if it throws, for instance for lack of memory, puts back the text and then the
// cursor, and passes the exception on. The text has to come first, since the old cursor position
// belongs to it. An edit that failed without changing the text is left alone, and an earlier
// selection is not restored.
template <class Edit>
void TEdit::undoneOnFailure(Edit edit)
{
    const QString before = text(); // shares the text's data: no copy
    const int cursor = cursorPosition();
    try {
        edit();
    } catch (...) {
        if (text() != before) {
            setText(before);
            setCursorPosition(cursor);
        }
        throw;
    }
}

// QWidget::event calls this class's key, mouse, drop and input method handlers, so wrapping the
// whole dispatch puts all of them under undoneOnFailure.
bool TEdit::event(QEvent *event)
{
    bool handled = false;
    undoneOnFailure([&] {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Accepting the override claims the key for the field: it then arrives as a key press
            // instead of setting off a shortcut of the window.
            if (editing_.acceptsShortcut(static_cast<QKeyEvent *>(event)))
                event->accept();
            break;
        case QEvent::KeyRelease:
            updateCursorBlinking();
            break;
        case QEvent::Show:
            if (hasFocus())
                startBlinking();
            break;
        case QEvent::WindowActivate:
            // A selection left in a field that lost the focus goes when its window comes back.
            QTimer::singleShot(0, this, [this] {
                // Asked one turn of the event loop later, once the activation has settled where
                // the focus goes. With the field as the timer's context, the call is dropped if
                // the field is destroyed first.
                if (!hasFocus() && hasSelectedText())
                    deselect();
            });
            break;
        case QEvent::ContextMenu:
            // While text is being composed the event counts as handled and no menu opens. The
            // return leaves the lambda, not the function, so handled has to be set before it.
            if (editing_.composing()) {
                handled = true;
                return;
            }
            break;
        default:
            break;
        }
        handled = QWidget::event(event);
    });
    return handled;
}

// Measuring, painting and hit testing all start from this description of the frame, so the style
// gives them the same contents rectangle.
void TEdit::initStyleOption(QStyleOptionFrame *option) const
{
    option->initFrom(this);
    option->rect = contentsRect();
    option->lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, option, this);
    option->midLineWidth = 0;
    option->state |= QStyle::State_Sunken;
    if (isReadOnly())
        option->state |= QStyle::State_ReadOnly;
    option->features = QStyleOptionFrame::None;
}

QRect TEdit::contentsArea() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
}

// The band the text line is drawn in, centred in the contents as the
// toolkit's field centres it.
QRect TEdit::lineArea() const
{
    const QRect contents = contentsArea();
    // Glyphs taller than the font, a stack of marks or a missing glyph's box,
    // make the line taller, as in the toolkit's field.
    const int height = std::max(fontMetrics().height(), int(std::lround(layout_.inkHeight())));
    const int top = contents.y() + (contents.height() - height + 1) / 2;
    return QRect(contents.x() + horizontalMargin, top, contents.width() - 2 * horizontalMargin, height);
}

// A rectangle of the line's coordinates in the field's.
QRect TEdit::controlRect(QRect rect) const
{
    const QRect line = lineArea();
    // This must match topLeft in paintEvent, or the cursor's repaints would miss the drawn cursor.
    // With the line at x 4 and a scroll of 30, layout x 50 lands at 24; a layout ascent 4 above
    // the font's moves the rectangle up by 4.
    return rect.translated(line.x() - hscroll_, line.y() - ascent_ + fontMetrics().ascent());
}

// Turns the cursor's position in the text into one in the layout, which holds the composed text
// there: cursor 5 with the pre-edit cursor at 2 gives 7.
int TEdit::linePosition(int position) const
{
    return position + editing_.preeditCursor();
}

QRect TEdit::rectForPosition(int position) const
{
    const int x = qRound(layout_.cursorToX(linePosition(position)));
    // The line's height is rounded up, as the toolkit's line rounds it.
    const int height = int(std::ceil(layout_.ascent() + layout_.descent())) + 1;
    // Wider than the cursor itself, so a repaint also covers pixels drawn just beside it: for x 40
    // and a cursor 1 wide it spans 35 to 44.
    return QRect(x - 5, 0, cursorWidth_ + 9, height);
}

QRect TEdit::cursorRectAt(int position) const
{
    return controlRect(rectForPosition(position));
}

// The reverse of controlRect along the line: with the line at x 4 and a scroll of 30, a click at
// 24 asks the layout for x 50. The result is a layout position, so while text is being composed it
// counts that text too, and callers that need a text position must allow for this.
int TEdit::positionAt(int x) const
{
    return layout_.xToCursor(x - (lineArea().x() - hscroll_));
}

QSize TEdit::sizeHint() const
{
    // Polishing first lets the style settle the font before it is measured. A font 17 high with
    // 16-pixel icons gives max(17, max(14, 14)) + 2 = 19, to which the style adds its frame.
    ensurePolished();
    const QFontMetrics metrics(font());
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    const int height = qMax(metrics.height(), qMax(14, iconSize - 2)) + 2 * verticalMargin;
    const int width = metrics.horizontalAdvance(u'x') * 17 + 2 * horizontalMargin;
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, height), this);
}

QSize TEdit::minimumSizeHint() const
{
    ensurePolished();
    const QFontMetrics metrics = fontMetrics();
    // The font's leading replaces the two margins where it is the larger.
    const int height = metrics.height() + qMax(2 * verticalMargin, metrics.leading());
    const int width = metrics.maxWidth();
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, height), this);
}

void TEdit::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QPalette palette = this->palette();
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    // A scrolled line reaches beyond the contents; the clip keeps it off the frame.
    painter.setClipRect(contents);

    const QRect line = lineArea();
    const Qt::Alignment alignment =
        QStyle::visualAlignment(editing_.layoutDirection(), Qt::AlignLeading) & Qt::AlignHorizontal_Mask;
    // The view scrolls as little as keeps the cursor in it, as the toolkit's
    // field scrolls: by how far the cursor left it since the last paint.
    const int cursorX = qRound(layout_.cursorToX(linePosition(editing_.cursor())));
    // The extra column leaves room for the cursor after the last character.
    const int widthUsed = qRound(layout_.naturalWidth()) + 1;
    if (widthUsed <= line.width())
        hscroll_ = alignment & Qt::AlignRight ? widthUsed - line.width() + 1 : 0;
    else if (cursorX - hscroll_ >= line.width())
        hscroll_ = cursorX - line.width() + 1;
    else if (cursorX - hscroll_ < 0 && hscroll_ < widthUsed)
        hscroll_ = cursorX;
    else if (widthUsed - hscroll_ < line.width())
        hscroll_ = widthUsed - line.width() + 1;
    else
        hscroll_ = qMax(0, hscroll_);

    // The line's top left, its baseline kept where the field's own font puts it.
    const QPoint topLeft = line.topLeft() - QPoint(hscroll_, ascent_ - fontMetrics().ascent());
    painter.setPen(palette.text().color());
    // Without a selection both ends are 0, an empty range.
    const int start = hasSelectedText() ? linePosition(selectionStart()) : 0;
    const int end = hasSelectedText() ? linePosition(selectionEnd()) : 0;
    // Limited to the area being repainted, so a blink does not redraw the whole line.
    layout_.draw(&painter, topLeft, contents.intersected(event->rect()), start, end, palette);
    cursorWidth_ = style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, this);
    if (cursorVisible_ && !isReadOnly() && blinkOn_ && !editing_.cursorHidden())
        layout_.drawCursor(&painter, topLeft, linePosition(editing_.cursor()), cursorWidth_);
}

void TEdit::setCursorVisible(bool visible)
{
    if (cursorVisible_ == visible)
        return;
    cursorVisible_ = visible;
    update(cursorRect());
}

// The cursor of a focused field blinks; where text is selected, only if the
// style says so.
void TEdit::startBlinking()
{
    // Set before the call, since updateCursorBlinking starts the timer just when this is true.
    blinking_ = true;
    updateCursorBlinking();
    QStyleOptionFrame option;
    initStyleOption(&option);
    if ((!hasSelectedText() && !editing_.composing())
        || style()->styleHint(QStyle::SH_BlinkCursorWhenTextSelected, &option, this))
        setCursorVisible(true);
}

// Restarts the blink from its visible half, so the cursor stays solid while keys keep coming. A
// flash time of 1000 switches it every 500 ms; below 2 the half would be 0 and the timer would
// fire without pause, so the cursor stays steady instead.
void TEdit::updateCursorBlinking()
{
    blinkTimer_.stop();
    if (blinking_ && !isReadOnly()) {
        const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
        if (flashTime >= 2)
            blinkTimer_.start(flashTime / 2, this);
    }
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
        // The timer would repeat; stopping it at its first tick ends the time in which a third
        // click counts.
        tripleClickTimer_.stop();
    } else {
        QWidget::timerEvent(event);
    }
}

void TEdit::keyPressEvent(QKeyEvent *event)
{
    // A key the model leaves alone is marked as not accepted, so it goes on to the parent widget.
    event->setAccepted(editing_.processKey(event));
    if (event->isAccepted()) {
        // The field's direction follows its text after a key; mouseMoveEvent reads it to choose
        // the end that a vertical drag selects to.
        if (layoutDirection() != editing_.layoutDirection())
            setLayoutDirection(editing_.layoutDirection());
        updateCursorBlinking();
    }
}

void TEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (isReadOnly()) {
        event->ignore();
        return;
    }
    editing_.processInputMethod(event);
}

QVariant TEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // An invalid argument makes the full query fall back to its defaults: the cursor for a
    // position, 1024 units for surrounding text.
    return inputMethodQuery(query, QVariant());
}

QVariant TEdit::inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const
{
    const QString &text = editing_.text();
    const int cursor = editing_.cursor();
    switch (query) {
    case Qt::ImEnabled:
        return isEnabled() && !isReadOnly();
    case Qt::ImCursorRectangle:
        return cursorRect();
    case Qt::ImAnchorRectangle:
        return controlRect(rectForPosition(editing_.anchor()));
    case Qt::ImFont:
        return font();
    case Qt::ImAbsolutePosition:
    case Qt::ImCursorPosition: {
        const QPointF point = argument.toPointF();
        // A point asks which position lies under it; with no point, or one at exactly (0, 0), the
        // answer is the cursor.
        if (!point.isNull())
            return positionAt(int(point.x()));
        return cursor;
    }
    case Qt::ImSurroundingText:
        return text;
    case Qt::ImCurrentSelection:
        return selectedText();
    case Qt::ImMaximumTextLength:
        return maxLength();
    case Qt::ImAnchorPosition:
        return editing_.anchor();
    case Qt::ImTextAfterCursor: {
        const int length = argument.isValid() ? argument.toInt() : 1024;
        return QStringView(text).mid(cursor, length).toString();
    }
    case Qt::ImTextBeforeCursor: {
        // An argument longer than the text before the cursor is cut to it: cursor 5 and argument
        // 20 read mid(0, 5). Without an argument the start may be negative, as in mid(-1019, 1024)
        // for cursor 5; mid drops the part before the text and still returns the first 5 units.
        int length = argument.isValid() ? argument.toInt() : 1024;
        if (argument.isValid() && cursor < length)
            length = cursor;
        return QStringView(text).mid(cursor - length, length).toString();
    }
    case Qt::ImReadOnly:
        return isReadOnly();
    default:
        return QWidget::inputMethodQuery(query);
    }
}

// A click on the text being composed goes to the input method.
bool TEdit::mouseOnPreedit(QMouseEvent *event)
{
    if (!editing_.composing())
        return false;
    // Both ends count as inside: cursor 5 and a composed text of 3 units take layout positions 5
    // to 8. The input method hears of the click on release, while a press or move there just
    // reports a hit.
    const int position = positionAt(event->position().toPoint().x()) - editing_.cursor();
    if (position < 0 || position > editing_.preeditText().size())
        return false;
    if (event->type() == QEvent::MouseButtonRelease)
        QGuiApplication::inputMethod()->invokeAction(QInputMethod::Click, position);
    return true;
}

void TEdit::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // Stored before the early returns, because mouseMoveEvent measures a drag from here.
    mousePressPosition_ = at;
    if (mouseOnPreedit(event) || event->button() == Qt::RightButton)
        return;
    // A press near a double click, while the timer that click started still runs, is the third
    // click and selects everything.
    if (tripleClickTimer_.isActive()
        && (at - tripleClickPosition_).manhattanLength() < QApplication::startDragDistance()) {
        selectAll();
        return;
    }
    editing_.moveCursor(positionAt(at.x()), event->modifiers() & Qt::ShiftModifier);
}

void TEdit::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (event->buttons() & Qt::LeftButton) {
        // Dragged well below the line selects to its end, well above to its start.
        const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
        // In a right-to-left field the two ends change places, so dragging below goes to position
        // 0.
        if (mouseYThreshold_ > 0 && at.y() > mousePressPosition_.y() + mouseYThreshold_) {
            rightToLeft ? editing_.home(true) : editing_.end(true);
        } else if (mouseYThreshold_ > 0 && at.y() + mouseYThreshold_ < mousePressPosition_.y()) {
            rightToLeft ? editing_.end(true) : editing_.home(true);
        } else if (editing_.composing()) {
            // The length is negative when the drag has gone back past the press: from 6 to 2 it is
            // -4.
            const int start = positionAt(mousePressPosition_.x()), current = positionAt(at.x());
            if (start != current)
                editing_.setSelection(start, current - start);
        } else {
            editing_.moveCursor(positionAt(at.x()), true);
        }
    }
    mouseOnPreedit(event);
}

void TEdit::mouseReleaseEvent(QMouseEvent *event)
{
    if (mouseOnPreedit(event))
        return;
    if (QGuiApplication::clipboard()->supportsSelection()) {
        // Selecting with the mouse offers the X primary selection; a middle
        // click pastes it at the click, in place of the field's own selection.
        if (event->button() == Qt::LeftButton) {
            editing_.copy(QClipboard::Selection);
        } else if (!isReadOnly() && event->button() == Qt::MiddleButton) {
            // The press has already moved the cursor to the click, so the paste needs no position
            // of its own.
            deselect();
            editing_.paste(QClipboard::Selection);
        }
    }
    if (!isReadOnly() && rect().contains(event->position().toPoint()) && event->button() == Qt::LeftButton
        && qApp->autoSipEnabled()) {
        const auto request = QStyle::RequestSoftwareInputPanel(style()->styleHint(QStyle::SH_RequestSoftwareInputPanel));
        // A click that also brought the focus opens the input panel just when the style asks for
        // it on the first click; a click in a field already focused opens it either way.
        if (!clickCausedFocus_ || request == QStyle::RSIP_OnMouseClick)
            QGuiApplication::inputMethod()->show();
    }
    clickCausedFocus_ = false;
}

void TEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        mouseOnPreedit(event);
        return;
    }
    int position = positionAt(event->position().toPoint().x());
    if (editing_.composing()) {
        // The composed word is committed first; the click then falls where
        // the committed text has moved it.
        const int preeditStart = editing_.cursor();
        const int inPreedit = position - preeditStart;
        const int preeditLength = int(editing_.preeditText().size());
        const bool onPreedit = inPreedit >= 0 && inPreedit <= preeditLength;
        const int length = int(text().size());
        // The lengths above are taken beforehand, because committing ends the composition and
        // changes the text.
        editing_.commitPreedit();
        const int grown = int(text().size()) - length;
        // With the cursor at 5, 3 units composed and 2 committed, a click at 12 becomes 12 + 2 - 3
        // = 11, and one on the composed text at 8 is held to 7, the end of what was committed. If
        // the commit added nothing, -1 means that no word is selected.
        if (onPreedit)
            position = grown == 0 ? -1 : std::clamp(position, preeditStart, preeditStart + grown);
        else if (position > preeditStart)
            position += grown - preeditLength;
    }
    if (position >= 0)
        editing_.selectWordAt(position);
    tripleClickTimer_.start(QApplication::doubleClickInterval(), this);
    tripleClickPosition_ = event->position().toPoint();
}

void TEdit::focusInEvent(QFocusEvent *event)
{
    // Focus arriving by keyboard selects everything, unless a selection is already there.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason
        || event->reason() == Qt::ShortcutFocusReason) {
        if (!hasSelectedText())
            selectAll();
    } else if (event->reason() == Qt::MouseFocusReason) {
        clickCausedFocus_ = true;
    }
    startBlinking();
    update();
}

void TEdit::focusOutEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    // The selection survives a switch of window or an opening popup, so the context menu's Copy
    // and Cut still have something to act on.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        deselect();
    setCursorVisible(false);
    blinking_ = false;
    updateCursorBlinking();
    // Not when the field's own context menu takes the focus.
    const QWidget *popup = QApplication::activePopupWidget();
    // The field's own menu is known by its parent, set in createStandardContextMenu; any other
    // popup that takes the focus ends the editing.
    if ((reason != Qt::PopupFocusReason || !(popup && popup->parentWidget() == this)) && edited_) {
        edited_ = false;
        emit editingFinished();
    }
    QWidget::focusOutEvent(event);
}

void TEdit::dragEnterEvent(QDragEnterEvent *event)
{
    dragMoveEvent(event);
}

void TEdit::dragMoveEvent(QDragMoveEvent *event)
{
    if (!isReadOnly() && event->mimeData()->hasFormat(QStringLiteral("text/plain"))) {
        event->acceptProposedAction();
        // The field's real cursor marks the drop point, and setting cursorVisible_ shows it even
        // without the focus.
        editing_.moveCursor(positionAt(event->position().toPoint().x()), false);
        cursorVisible_ = true;
        update();
    }
}

void TEdit::dragLeaveEvent(QDragLeaveEvent *)
{
    if (cursorVisible_) {
        cursorVisible_ = false;
        update();
    }
}

void TEdit::dropEvent(QDropEvent *event)
{
    const QString dropped = event->mimeData()->text();
    if (dropped.isNull() || isReadOnly()) {
        event->ignore();
        update();
        return;
    }
    // A drop goes in at the drop point, leaving the selection's text in place.
    editing_.moveCursor(positionAt(event->position().toPoint().x()), false);
    cursorVisible_ = false;
    event->acceptProposedAction();
    editing_.insert(dropped);
}

void TEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    // popup returns at once, so the menu has to outlive this call; it deletes itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

QMenu *TEdit::createStandardContextMenu()
{
    using K = QKeySequence;
    // As a child of the field, the menu is destroyed with it at the latest, and focusOutEvent can
    // recognise it.
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("qt_edit_menu"));
    const bool writable = !isReadOnly();
    const auto add = [&](const QString &text, bool enabled, const QString &icon, auto slot) {
        QAction *action = menu->addAction(text);
        action->setEnabled(enabled);
        setThemeIcon(action, icon);
        connect(action, &QAction::triggered, this, slot);
    };
    if (writable) {
        add(withShortcut("&Undo", K::Undo), isUndoAvailable(), QStringLiteral("edit-undo"), &TEdit::undo);
        add(withShortcut("&Redo", K::Redo), isRedoAvailable(), QStringLiteral("edit-redo"), &TEdit::redo);
        menu->addSeparator();
        add(withShortcut("Cu&t", K::Cut), hasSelectedText(), QStringLiteral("edit-cut"), &TEdit::cut);
    }
    add(withShortcut("&Copy", K::Copy), hasSelectedText(), QStringLiteral("edit-copy"), &TEdit::copy);
    if (writable) {
        // Entries are enabled by the state at the moment the menu is built; a later change of the
        // clipboard does not reach an open menu.
        add(withShortcut("&Paste", K::Paste), !QGuiApplication::clipboard()->text().isEmpty(),
            QStringLiteral("edit-paste"), &TEdit::paste);
        add(QCoreApplication::translate("QLineEdit", "Delete"), !text().isEmpty() && hasSelectedText(),
            QStringLiteral("edit-delete"), [this] {
                QGuiApplication::inputMethod()->reset();
                editing_.removeSelection();
            });
    }
    if (!menu->isEmpty())
        menu->addSeparator();
    add(withShortcut("Select All", K::SelectAll), !text().isEmpty() && !editing_.allSelected(),
        QStringLiteral("edit-select-all"), &TEdit::selectAll);
    return menu;
}

void TEdit::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ActivationChange:
        // Switching windows needs a repaint just where active and inactive colours differ.
        if (!palette().isEqual(QPalette::Active, QPalette::Inactive))
            update();
        break;
    case QEvent::FontChange:
        // The layout keeps a font of its own, so it has to be handed the new one before the ascent
        // is read again.
        layout_.setFont(font());
        ascent_ = qRound(layout_.ascent());
        break;
    case QEvent::StyleChange:
        update();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}
