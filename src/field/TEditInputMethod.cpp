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
