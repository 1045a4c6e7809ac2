// The field's key table: from key or standard key sequence to what the key does.
#include "FieldKeys.h"

#include <QKeyEvent>
#include <QKeySequence>

#include <iterator>

namespace {

struct StandardBinding
{
    QKeySequence::StandardKey key;
    FieldAction action;
};

// The desktop's own bindings, looked up in this order.
constexpr StandardBinding standardBindings[] = {
    {QKeySequence::Undo, FieldAction::Undo},
    {QKeySequence::Redo, FieldAction::Redo},
    {QKeySequence::SelectAll, FieldAction::SelectAll},
    {QKeySequence::Copy, FieldAction::Copy},
    {QKeySequence::Cut, FieldAction::Cut},
    {QKeySequence::Paste, FieldAction::Paste},
    {QKeySequence::MoveToPreviousChar, FieldAction::Left},
    {QKeySequence::MoveToNextChar, FieldAction::Right},
    {QKeySequence::SelectPreviousChar, FieldAction::SelectLeft},
    {QKeySequence::SelectNextChar, FieldAction::SelectRight},
    {QKeySequence::MoveToPreviousWord, FieldAction::WordLeft},
    {QKeySequence::MoveToNextWord, FieldAction::WordRight},
    {QKeySequence::SelectPreviousWord, FieldAction::SelectWordLeft},
    {QKeySequence::SelectNextWord, FieldAction::SelectWordRight},
    {QKeySequence::MoveToStartOfLine, FieldAction::Home},
    {QKeySequence::MoveToEndOfLine, FieldAction::End},
    {QKeySequence::SelectStartOfLine, FieldAction::SelectHome},
    {QKeySequence::SelectEndOfLine, FieldAction::SelectEnd},
    {QKeySequence::DeleteStartOfWord, FieldAction::DeleteWordBackward},
    {QKeySequence::DeleteEndOfWord, FieldAction::DeleteWordForward},
    {QKeySequence::DeleteEndOfLine, FieldAction::DeleteToEnd},
    {QKeySequence::DeleteCompleteLine, FieldAction::DeleteLine},
    {QKeySequence::Delete, FieldAction::Delete},
    {QKeySequence::InsertParagraphSeparator, FieldAction::Return},
};

} // namespace

FieldAction fieldActionFor(const QKeyEvent *event)
{
    for (const StandardBinding &binding : standardBindings)
        if (event->matches(binding.key))
            return binding.action;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    switch (event->key()) {
    case Qt::Key_Backspace:
        // With Control and any other modifier a word goes, with Shift or none a character.
        return modifiers & Qt::ControlModifier ? FieldAction::DeleteWordBackward : FieldAction::Backspace;
    case Qt::Key_Enter:
    case Qt::Key_Return:
        return FieldAction::Return;
    default:
        return FieldAction::None;
    }
}

bool typesText(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Control with Alt is AltGr on some keyboards, and types.
    if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier))
        return false;
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    char32_t point = text[0].unicode();
    if (text[0].isHighSurrogate()) {
        if (text.size() < 2 || !text[1].isLowSurrogate())
            return false;
        point = QChar::surrogateToUcs4(text[0], text[1]);
    }
    switch (QChar::category(point)) {
    case QChar::Other_Control:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
        return false;
    default:
        return true;
    }
}
