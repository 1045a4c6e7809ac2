// The field's key table: from key or standard key sequence to what the key does.
#include "FieldKeys.h"

#include "ShownText.h"

#include <QHash>
#include <QKeyEvent>
#include <QKeySequence>

#include <iterator>

namespace {

// A standard key sequence of the desktop, or else a key with at least the
// given modifiers (any others may be held too).
struct Binding
{
    QKeySequence::StandardKey standard;
    Qt::Key key;
    Qt::KeyboardModifiers holding;
    FieldAction action;
};

constexpr QKeySequence::StandardKey none = QKeySequence::UnknownKey;

// Looked up in this order: the first that matches is the key's.
constexpr Binding bindings[] = {
    {QKeySequence::Undo, {}, {}, FieldAction::Undo},
    {QKeySequence::Redo, {}, {}, FieldAction::Redo},
    {QKeySequence::SelectAll, {}, {}, FieldAction::SelectAll},
    {QKeySequence::Copy, {}, {}, FieldAction::Copy},
    {QKeySequence::Cut, {}, {}, FieldAction::Cut},
    {QKeySequence::Paste, {}, {}, FieldAction::Paste},
    {QKeySequence::MoveToPreviousChar, {}, {}, FieldAction::Left},
    {QKeySequence::MoveToNextChar, {}, {}, FieldAction::Right},
    {QKeySequence::SelectPreviousChar, {}, {}, FieldAction::SelectLeft},
    {QKeySequence::SelectNextChar, {}, {}, FieldAction::SelectRight},
    {QKeySequence::MoveToPreviousWord, {}, {}, FieldAction::WordLeft},
    {QKeySequence::MoveToNextWord, {}, {}, FieldAction::WordRight},
    {QKeySequence::SelectPreviousWord, {}, {}, FieldAction::SelectWordLeft},
    {QKeySequence::SelectNextWord, {}, {}, FieldAction::SelectWordRight},
    {QKeySequence::MoveToStartOfLine, {}, {}, FieldAction::Home},
    {QKeySequence::MoveToEndOfLine, {}, {}, FieldAction::End},
    {QKeySequence::SelectStartOfLine, {}, {}, FieldAction::SelectHome},
    {QKeySequence::SelectEndOfLine, {}, {}, FieldAction::SelectEnd},
    {QKeySequence::DeleteStartOfWord, {}, {}, FieldAction::DeleteWordBackward},
    {QKeySequence::DeleteEndOfWord, {}, {}, FieldAction::DeleteWordForward},
    {QKeySequence::DeleteEndOfLine, {}, {}, FieldAction::DeleteToEnd},
    {QKeySequence::DeleteCompleteLine, {}, {}, FieldAction::DeleteLine},
    {QKeySequence::Delete, {}, {}, FieldAction::Delete},
    {QKeySequence::InsertParagraphSeparator, {}, {}, FieldAction::Return},
    // Keys no standard sequence names: with Control a word goes, else a character.
    {none, Qt::Key_Backspace, Qt::ControlModifier, FieldAction::DeleteWordBackward},
    {none, Qt::Key_Backspace, {}, FieldAction::Backspace},
    {none, Qt::Key_Return, {}, FieldAction::Return},
    {none, Qt::Key_Enter, {}, FieldAction::Return},
};

bool matches(const Binding &binding, const QKeyEvent *event)
{
    if (binding.standard != none)
        return event->matches(binding.standard);
    return event->key() == binding.key && (event->modifiers() & binding.holding) == binding.holding;
}

} // namespace

FieldAction fieldActionFor(const QKeyEvent *event)
{
    // What a key does follows from the key and its modifiers alone, in the
    // desktop's bindings, which stay as they are while the program runs; each
    // lookup of a standard sequence asks the desktop for all its bindings,
    // twice a key (for the shortcut's question, then the press): each key is
    // looked up once.
    static QHash<int, FieldAction> known;
    const int key = event->keyCombination().toCombined();
    if (const auto found = known.constFind(key); found != known.cend())
        return *found;
    FieldAction action = FieldAction::None;
    for (const Binding &binding : bindings)
        if (matches(binding, event)) {
            action = binding.action;
            break;
        }
    known.insert(key, action);
    return action;
}

// Only the Windows keys undo with Alt+Backspace as well.
bool arrowEndsSelection()
{
    return !QKeySequence::keyBindings(QKeySequence::Undo).contains(QKeySequence(Qt::AltModifier | Qt::Key_Backspace));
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
    // A surrogate half alone is of no character: as a surrogate it does not type.
    switch (QChar::category(codePointAt(text, 0))) {
    case QChar::Other_Control:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
        return false;
    default:
        return true;
    }
}
