// The field and the input method: composing, committing, and what the input method asks of the text.
#include "TEdit.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QTextCharFormat>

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

namespace {

// What an input method's event composes: its pre-edit text, and the
// selection it asks for, whose start is -1 where it asks for none.
struct Composition
{
    FieldEditing::Preedit preedit;
    int selectionStart = -1;
    int selectionLength = 0;
};

// A format of the pre-edit text, kept within the text it formats.
void addFormat(FieldEditing::Preedit &preedit, const QInputMethodEvent::Attribute &attribute)
{
    const QTextCharFormat format = attribute.value.value<QTextFormat>().toCharFormat();
    const qsizetype start = std::clamp<qsizetype>(attribute.start, 0, preedit.text.size());
    const qsizetype length = std::clamp<qsizetype>(attribute.length, 0, preedit.text.size() - start);
    if (format.isValid() && length > 0)
        preedit.formats.append({int(start), int(length), format});
}

Composition compositionOf(const QInputMethodEvent &event)
{
    Composition composition;
    FieldEditing::Preedit &preedit = composition.preedit;
    preedit.text = event.preeditString();
    preedit.cursor = int(preedit.text.size());
    for (const QInputMethodEvent::Attribute &attribute : event.attributes()) {
        switch (attribute.type) {
        case QInputMethodEvent::Cursor:
            preedit.cursor = attribute.start;
            preedit.cursorShown = attribute.length != 0;
            break;
        case QInputMethodEvent::TextFormat:
            addFormat(preedit, attribute);
            break;
        case QInputMethodEvent::Selection:
            composition.selectionStart = attribute.start;
            composition.selectionLength = attribute.length;
            break;
        default:
            break;
        }
    }
    return composition;
}

// How much text beside the cursor an input method asks for: all there is unless it says.
qsizetype lengthAsked(const QVariant &argument, qsizetype available)
{
    bool given = false;
    const qsizetype asked = argument.toLongLong(&given);
    return given ? std::clamp<qsizetype>(asked, 0, available) : available;
}

} // namespace

void TEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const Composition composition = compositionOf(*event);
    const FieldEditing::Preedit &preedit = composition.preedit;
    edit([&](FieldEditing &editing) {
        editing.setPreedit({});
        editing.commit(event->commitString(), event->replacementStart(), event->replacementLength());
        if (composition.selectionStart >= 0 && preedit.text.isEmpty())
            editing.setSelection(composition.selectionStart, composition.selectionLength);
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
    switch (query) {
    case Qt::ImCursorRectangle:
    case Qt::ImAnchorRectangle:
    case Qt::ImCursorPosition:
    case Qt::ImAbsolutePosition:
    case Qt::ImAnchorPosition:
        return inputMethodPlace(query, argument);
    case Qt::ImSurroundingText:
    case Qt::ImCurrentSelection:
    case Qt::ImTextBeforeCursor:
    case Qt::ImTextAfterCursor:
        return inputMethodText(query, argument);
    case Qt::ImEnabled:
        return isEnabled();
    case Qt::ImFont:
        return font();
    case Qt::ImMaximumTextLength:
        return editing_.maxLength();
    case Qt::ImReadOnly:
        return false;
    default:
        return QWidget::inputMethodQuery(query);
    }
}

// Where the cursor or the selection's anchor stands, or the position at a
// point the input method gives.
QVariant TEdit::inputMethodPlace(Qt::InputMethodQuery query, const QVariant &argument) const
{
    switch (query) {
    case Qt::ImCursorRectangle:
        return cursorRect();
    case Qt::ImAnchorRectangle:
        return cursorRectAt(editing_.anchor());
    case Qt::ImCursorPosition:
    case Qt::ImAbsolutePosition:
        if (argument.canConvert<QPointF>() && !argument.toPointF().isNull())
            return cursorPositionAt(argument.toPointF().toPoint());
        return editing_.cursor();
    case Qt::ImAnchorPosition:
        return editing_.anchor();
    default:
        return QVariant();
    }
}

// The text, the selected text, or as much text before or after the cursor as asked for.
QVariant TEdit::inputMethodText(Qt::InputMethodQuery query, const QVariant &argument) const
{
    const QString &text = editing_.text();
    const int cursor = editing_.cursor();
    switch (query) {
    case Qt::ImSurroundingText:
        return text;
    case Qt::ImCurrentSelection:
        return editing_.selectedText();
    case Qt::ImTextBeforeCursor: {
        const qsizetype length = lengthAsked(argument, cursor);
        return text.sliced(cursor - length, length);
    }
    case Qt::ImTextAfterCursor:
        return text.sliced(cursor, lengthAsked(argument, text.size() - cursor));
    default:
        return QVariant();
    }
}
