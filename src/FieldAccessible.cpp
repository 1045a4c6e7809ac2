/*
 * Answers a screen reader's questions about a TEdit and carries out its edits. install() registers
 * a factory with the toolkit, and the factory wraps a TEdit in one of these interfaces when the
 * toolkit asks about it. The interface keeps no text, cursor or selection of its own: it reads
 * them from the field at the time of the call. Offsets count UTF-16 units, and ranges run from the
 * start up to, but not including, the end.
 */
#include "FieldAccessible.h"

#include "TEdit.h"

namespace {

QAccessibleInterface *describeField(const QString &, QObject *object)
{
    auto *field = qobject_cast<TEdit *>(object);
    // Null for any other object leaves it to the toolkit's remaining factories.
    return field ? new FieldAccessible(field) : nullptr;
}

} // namespace

FieldAccessible::FieldAccessible(TEdit *field)
    : QAccessibleWidget(field, QAccessible::EditableText)
{
    addControllingSignal(QStringLiteral("textChanged(QString)"));
    addControllingSignal(QStringLiteral("returnPressed()"));
}

TEdit *FieldAccessible::field() const
{
    // The constructor takes nothing but a TEdit, so the cast needs no check.
    return static_cast<TEdit *>(widget());
}

QString FieldAccessible::text(QAccessible::Text type) const
{
    const QString value = type == QAccessible::Value ? field()->text() : QString();
    return value.isEmpty() ? QAccessibleWidget::text(type) : value;
}

void FieldAccessible::setText(QAccessible::Text type, const QString &text)
{
    if (type == QAccessible::Value)
        field()->setText(text);
    else
        QAccessibleWidget::setText(type, text);
}

QAccessible::State FieldAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !field()->isReadOnly();
    state.readOnly = field()->isReadOnly();
    state.selectableText = true;
    return state;
}

void *FieldAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Each interface is a base of its own inside the object, at its own address, so the cast must
    // come before the pointer turns into void *.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

void FieldAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0)
        return;
    *startOffset = field()->selectionStart();
    *endOffset = *startOffset + int(field()->selectedText().size());
}

int FieldAccessible::selectionCount() const
{
    return field()->hasSelectedText() ? 1 : 0;
}

void FieldAccessible::addSelection(int startOffset, int endOffset)
{
    // There is one selection at most, so adding one replaces it.
    setSelection(0, startOffset, endOffset);
}

void FieldAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        field()->deselect();
}

void FieldAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    // The field takes a length, not an end: 2 to 5 becomes start 2, length 3.
    if (selectionIndex == 0)
        field()->setSelection(startOffset, endOffset - startOffset);
}

int FieldAccessible::cursorPosition() const
{
    return field()->cursorPosition();
}

void FieldAccessible::setCursorPosition(int position)
{
    field()->setCursorPosition(position);
}

QString FieldAccessible::text(int startOffset, int endOffset) const
{
    return field()->text().mid(startOffset, endOffset - startOffset);
}

int FieldAccessible::characterCount() const
{
    // Units, not the characters a reader sees, to agree with the offsets the other methods use.
    return int(field()->text().size());
}

// The character's cell on the screen: from where the cursor stands before it,
// its advance wide, a line of the field's font high.
QRect FieldAccessible::characterRect(int offset) const
{
    const QString character = text(offset, offset + 1);
    if (character.isEmpty())
        return {};
    const QFontMetrics metrics(field()->font());
    const QRect before = field()->cursorRectAt(offset);
    const QRect cell(before.x() + 5, before.y(), metrics.horizontalAdvance(character), metrics.height());
    return cell.translated(field()->mapToGlobal(QPoint(0, 0)));
}

int FieldAccessible::offsetAtPoint(const QPoint &point) const
{
    return field()->positionAt(field()->mapFromGlobal(point).x());
}

void FieldAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // The end comes first, so that the cursor is left at the start of the range.
    field()->setCursorPosition(endIndex);
    field()->setCursorPosition(startIndex);
}

QString FieldAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = offset;
    return {};
}

void FieldAccessible::deleteText(int startOffset, int endOffset)
{
    // Edits a copy and sets it whole: taking 2 to 5 out of "abcdef" sets "abf".
    field()->setText(field()->text().remove(startOffset, endOffset - startOffset));
}

void FieldAccessible::insertText(int offset, const QString &text)
{
    field()->setText(field()->text().insert(offset, text));
}

void FieldAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    field()->setText(field()->text().replace(startOffset, endOffset - startOffset, text));
}

void FieldAccessible::install()
{
    // Runs once however often install() is called, so the factory is not registered twice.
    static const bool installed = [] {
        QAccessible::installFactory(describeField);
        return true;
    }();
    Q_UNUSED(installed);
}
