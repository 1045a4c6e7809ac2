/*
 * Keeps the text of a one-line field with its cursor, selection, undo history and input-method
 * pre-edit text, and changes them on calls, keys and input-method events. Edits that can be undone
 * go through internalInsert, internalDelete and removeSelectedText, which change text_, record one
 * command per UTF-16 unit and raise dirty flags. The public operation then calls finishChange,
 * which turns the flags into signals, so that one operation announces its new text once. Positions
 * are offsets in UTF-16 units, and equal selection ends mean no selection. undoState_ splits
 * history_: the commands before it are in effect, those from it on can be redone.
 */
#include "FieldEditing.h"

#include "CharacterCount.h"
#include "ShownText.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTextFormat>

#include <algorithm>

namespace {

bool isSpace(QStringView text, int position)
{
    // The test is made on what shownUnit gives for the stored unit, so word steps follow the text
    // as shown. The position must lie inside the text.
    return QChar::isSpace(shownUnit(text[position].unicode()));
}

// Punctuation that ends a word step as a space does.
bool isWordSeparator(QStringView text, int position)
{
    // The underscore is not in the list, so "a_b" is one word while "a-b" is three steps.
    switch (text[position].unicode()) {
    case '.': case ',': case '?': case '!': case '@': case '#': case '$': case ':': case ';': case '-':
    case '<': case '>': case '[': case ']': case '(': case ')': case '{': case '}': case '=': case '/':
    case '+': case '%': case '&': case '^': case '*': case '\'': case '"': case '`': case '~': case '|':
    case '\\':
        return true;
    default:
        return false;
    }
}

} // namespace

FieldEditing::FieldEditing(QObject *parent)
    : QObject(parent)
    // Under the Windows key scheme (the toolkit's default where the platform
    // names none) an arrow key starts from the cursor, not from the selection's end.
    , windowsKeys_(QKeySequence::keyBindings(QKeySequence::DeleteCompleteLine).isEmpty())
{
}

void FieldEditing::setText(const QString &text)
{
    // The reset drops the unfinished composition. commitPreedit() would instead put it into a text
    // that is about to be replaced.
    if (composing())
        QGuiApplication::inputMethod()->reset();
    internalSetText(text);
}

void FieldEditing::setMaxLength(int length)
{
    maxLength_ = length;
    // Setting the text again cuts it to the new limit. It also empties the undo history and puts
    // the cursor at the end, even when the text already fits.
    setText(text_);
}

void FieldEditing::internalSetText(const QString &text)
{
    internalDeselect();
    const QString old = text_;
    // The cut falls between characters: with a limit of 4, "abc" followed by a surrogate pair
    // keeps 3 units, not half of the pair.
    text_ = text.left(wholeCharactersFitting(text, maxLength_));
    // The recorded positions belong to the old text, so undo cannot reach back past a whole
    // replacement.
    history_.clear();
    undoState_ = 0;
    cursor_ = int(text_.size());
    textDirty_ = old != text_;
    // The same text set again announces no change of text, though the cursor and history have been
    // reset.
    if (textDirty_) {
        if (!old.isEmpty())
            emit removed(0, old);
        if (!text_.isEmpty())
            emit inserted(0, text_);
    }
    // False keeps textEdited for changes made by editing; a text set from outside sends
    // textChanged only.
    finishChange(false);
}

bool FieldEditing::allSelected() const
{
    return !text_.isEmpty() && selectionStart_ == 0 && selectionEnd_ == text_.size();
}

QString FieldEditing::selectedText() const
{
    return hasSelectedText() ? text_.mid(selectionStart_, selectionEnd_ - selectionStart_) : QString();
}

int FieldEditing::anchor() const
{
    // The anchor is the selection's end that the cursor is not at; without a selection it is the
    // cursor itself.
    if (!hasSelectedText())
        return cursor_;
    return cursor_ == selectionStart_ ? selectionEnd_ : selectionStart_;
}

void FieldEditing::setCursorPosition(int position)
{
    // A place past the end is ignored, while a negative one becomes 0: in "abc", 4 changes nothing
    // and -1 goes to the start.
    if (position <= text_.size())
        moveCursor(std::max(0, position));
}

void FieldEditing::setSelection(int start, int length)
{
    // Committing may lengthen the text, so it comes before the start is checked against the
    // length. The sign of length chooses the cursor's side: start 5 with length -3 selects 2 to 5
    // and leaves the cursor at 2.
    commitPreedit();
    if (start < 0 || start > text_.size())
        return;
    if (length > 0) {
        // The same selection with the cursor at the same end is no change, so no signal goes out.
        if (start == selectionStart_ && start + length == selectionEnd_ && cursor_ == selectionEnd_)
            return;
        selectionStart_ = start;
        selectionEnd_ = std::min(start + length, int(text_.size()));
        cursor_ = selectionEnd_;
    } else if (length < 0) {
        if (start == selectionEnd_ && start + length == selectionStart_ && cursor_ == selectionStart_)
            return;
        selectionStart_ = std::max(start + length, 0);
        selectionEnd_ = start;
        cursor_ = selectionStart_;
    } else if (selectionStart_ != selectionEnd_) {
        // A length of 0 drops the selection there was, which has to be announced; without one,
        // only the cursor moves.
        selectionStart_ = selectionEnd_ = 0;
        cursor_ = start;
    } else {
        cursor_ = start;
        emitCursorPositionChanged();
        return;
    }
    emit selectionChanged();
    emitCursorPositionChanged();
}

void FieldEditing::selectAll()
{
    // With both ends and the cursor at 0, moveCursor finds no old selection to extend and grows
    // the new one from the start.
    selectionStart_ = selectionEnd_ = cursor_ = 0;
    moveCursor(int(text_.size()), true);
}

void FieldEditing::deselect()
{
    internalDeselect();
    finishChange();
}

void FieldEditing::selectWordAt(int position)
{
    // Starting one unit further on finds the word that begins at the position itself: in "ab cd",
    // position 3 gives 4, and the step back from there lands on 3. From 3 it would land on 0, the
    // word before.
    const int next = std::min(position + 1, int(text_.size()));
    const int start = previousWord(next);
    moveCursor(start, false);
    int end = nextWord(start);
    // nextWord also passes the spaces behind the word; they are given back here, but never to
    // before the position. In "ab cd", position 0 gets the end 3 and then 2.
    while (end > position && text_[end - 1].isSpace())
        --end;
    moveCursor(end, true);
}

void FieldEditing::moveCursor(int position, bool mark)
{
    commitPreedit();
    // A move closes the undo group, so that what is typed at the new place is undone apart from
    // what came before.
    if (position != cursor_)
        separate();
    if (mark) {
        // A selection left over from an input method's replacement may not
        // touch the cursor: the selection then grows from the cursor.
        int fixed = cursor_;
        // The end away from the cursor stays fixed: with 2 to 5 selected and the cursor at 5,
        // marking to 1 keeps 2 and selects 1 to 2.
        if (selectionEnd_ > selectionStart_ && cursor_ == selectionStart_)
            fixed = selectionEnd_;
        else if (selectionEnd_ > selectionStart_ && cursor_ == selectionEnd_)
            fixed = selectionStart_;
        selectionStart_ = std::min(fixed, position);
        selectionEnd_ = std::max(fixed, position);
    } else {
        internalDeselect();
    }
    cursor_ = position;
    if (mark || selectionDirty_) {
        selectionDirty_ = false;
        emit selectionChanged();
    }
    emitCursorPositionChanged();
}

void FieldEditing::cursorForward(bool mark, int steps)
{
    // The steps are added up before the one move, so listeners hear of a single cursor change.
    int position = cursor_;
    for (; steps > 0; --steps)
        position = nextCharacter(position);
    for (; steps < 0; ++steps)
        position = previousCharacter(position);
    moveCursor(position, mark);
}

void FieldEditing::insert(const QString &text)
{
    // The selection goes first, so that the room it took under the length limit is free for the
    // new text.
    removeSelectedText();
    internalInsert(text);
    finishChange();
}

void FieldEditing::backspace()
{
    if (hasSelectedText()) {
        removeSelectedText();
    } else if (cursor_ > 0) {
        // internalDelete takes the unit at the cursor, so the cursor steps back first. Backspace
        // takes one code point, not a whole character: a combining mark goes alone, and a pair at
        // 3 and 4 goes as unit 4, then unit 3.
        --cursor_;
        if (cursor_ > 0 && text_[cursor_].isLowSurrogate() && text_[cursor_ - 1].isHighSurrogate()) {
            internalDelete(true);
            --cursor_;
        }
        internalDelete(true);
    }
    finishChange();
}

void FieldEditing::del()
{
    if (hasSelectedText()) {
        removeSelectedText();
    } else {
        // The count is taken once, before the text changes. The cursor stays put while the units
        // behind it move up, so a letter with one combining mark takes two rounds at the same
        // place.
        for (int units = nextCharacter(cursor_) - cursor_; units > 0; --units)
            internalDelete(false);
    }
    finishChange();
}

void FieldEditing::removeSelection()
{
    if (!hasSelectedText())
        return;
    removeSelectedText();
    // Text typed next starts a new undo group instead of joining this removal.
    separate();
    finishChange();
}

void FieldEditing::clear()
{
    // Clearing goes by way of the selection so that it is recorded and can be undone, unlike
    // setting an empty text.
    selectionStart_ = 0;
    selectionEnd_ = int(text_.size());
    removeSelectedText();
    separate();
    finishChange(false);
}

bool FieldEditing::isUndoAvailable() const
{
    return !readOnly_ && undoState_ > 0;
}

bool FieldEditing::isRedoAvailable() const
{
    return !readOnly_ && undoState_ < int(history_.size());
}

void FieldEditing::undo()
{
    internalUndo();
    finishChange();
}

void FieldEditing::redo()
{
    internalRedo();
    finishChange();
}

void FieldEditing::copy(QClipboard::Mode mode) const
{
    const QString selected = selectedText();
    // Without a selection the clipboard keeps what it had.
    if (!selected.isEmpty())
        QGuiApplication::clipboard()->setText(selected, mode);
}

void FieldEditing::paste(QClipboard::Mode mode)
{
    const QString pasted = QGuiApplication::clipboard()->text(mode);
    // An empty clipboard still matters when something is selected: the paste then removes the
    // selection.
    if (!pasted.isEmpty() || hasSelectedText()) {
        separate(); // a paste is undone on its own
        insert(pasted);
        separate();
    }
}

void FieldEditing::cut()
{
    if (hasSelectedText()) {
        // The copy has to come first, as del() takes the selection away.
        copy();
        del();
    }
}

int FieldEditing::nextCharacter(int position) const
{
    // The :: names the free function; without it the lookup would stop at this member.
    return ::nextCharacter(text_, position);
}

int FieldEditing::previousCharacter(int position) const
{
    return ::previousCharacter(text_, position);
}

int FieldEditing::nextWord(int position) const
{
    const int length = int(text_.size());
    if (position < 0 || position >= length)
        return position;
    // A run of punctuation is a step of its own, and the spaces after a step belong to it. In "ab,
    // cd" the steps from 0 land on 2, 4 and 6.
    if (isWordSeparator(text_, position)) {
        ++position;
        while (position < length && isWordSeparator(text_, position))
            ++position;
    } else {
        while (position < length && !isSpace(text_, position) && !isWordSeparator(text_, position))
            ++position;
    }
    while (position < length && isSpace(text_, position))
        ++position;
    return position;
}

int FieldEditing::previousWord(int position) const
{
    if (position <= 0 || position > text_.size())
        return position;
    // The mirror of nextWord: spaces first, then one run of punctuation or letters. In "ab, cd"
    // the steps from 6 land on 4, 2 and 0.
    while (position > 0 && isSpace(text_, position - 1))
        --position;
    if (position > 0 && isWordSeparator(text_, position - 1)) {
        --position;
        while (position > 0 && isWordSeparator(text_, position - 1))
            --position;
    } else {
        while (position > 0 && !isSpace(text_, position - 1) && !isWordSeparator(text_, position - 1))
            --position;
    }
    return position;
}

Qt::LayoutDirection FieldEditing::layoutDirection() const
{
    if (text_.isEmpty())
        return Qt::LayoutDirectionAuto;
    return text_.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

void FieldEditing::commitPreedit()
{
    if (!composing())
        return;
    // The input method is asked first, so that the composed text can arrive as ordinary text. What
    // it leaves uncommitted is thrown away below, so that callers go on without a pre-edit.
    QGuiApplication::inputMethod()->commit();
    if (!composing())
        return;
    preeditCursor_ = 0;
    preedit_.clear();
    preeditFormats_.clear();
    emit preeditChanged();
}

QString FieldEditing::fitting(const QString &text) const
{
    const qsizetype room = maxLength_ - text_.size();
    // A character that does not fit whole is left out: with room for 1 unit, a surrogate pair
    // gives an empty string.
    return text.left(wholeCharactersFitting(text, room));
}

void FieldEditing::internalInsert(const QString &text)
{
    // A selection still standing is recorded, so that undo can bring it back.
    if (hasSelectedText())
        addCommand({SetSelection, cursor_, 0, selectionStart_, selectionEnd_});
    if (text_.size() >= maxLength_)
        return;
    const QString whole = fitting(text);
    // Nothing is recorded when no whole character fits. An empty text passes on purposefully
    // different terms: it goes through and still marks the text as changed.
    if (whole.isEmpty() && !text.isEmpty())
        return;
    // Sent before text_ changes, so a listener must take the new units from the signal, not from
    // the field.
    emit inserted(cursor_, whole);
    text_.insert(cursor_, whole);
    // Each unit gets its own command at its own place: "abc" put in at 3 is recorded at 3, 4 and
    // 5.
    for (QChar unit : whole)
        addCommand({Insert, cursor_++, unit.unicode(), -1, -1});
    textDirty_ = true;
}

void FieldEditing::internalDelete(bool wasBackspace)
{
    if (cursor_ >= text_.size())
        return;
    if (hasSelectedText())
        addCommand({SetSelection, cursor_, 0, selectionStart_, selectionEnd_});
    // The two types differ in where undo leaves the cursor: behind the unit that Backspace took,
    // or before the one that Delete took.
    addCommand({wasBackspace ? Remove : Delete, cursor_, text_[cursor_].unicode(), -1, -1});
    emit removed(cursor_, text_.mid(cursor_, 1));
    text_.remove(cursor_, 1);
    textDirty_ = true;
}

void FieldEditing::removeSelectedText()
{
    if (selectionStart_ >= selectionEnd_ || selectionEnd_ > text_.size())
        return;
    // The removal starts a new undo group, so that undoing it does not also take back the typing
    // before it.
    separate();
    // Recorded before the units, so that undo reaches it last, when the text is whole again and
    // the selection's ends are valid.
    addCommand({SetSelection, cursor_, 0, selectionStart_, selectionEnd_});
    if (selectionStart_ <= cursor_ && cursor_ < selectionEnd_) {
        // The cursor inside the selection: the units on either side of it are
        // recorded apart, so that undo puts the cursor back where it was.
        for (int at = cursor_; at >= selectionStart_; --at)
            addCommand({DeleteSelection, at, text_[at].unicode(), -1, 1});
        // These places count from the text without the units already recorded. For "abcdef" with 1
        // to 5 selected and the cursor at 2, c and b are recorded at 2 and 1, then e at 2 and d at
        // 1.
        for (int at = selectionEnd_ - 1; at > cursor_; --at)
            addCommand({DeleteSelection, at - cursor_ + selectionStart_ - 1, text_[at].unicode(), -1, -1});
    } else {
        // From the last unit to the first, so that redo can remove them in this order without any
        // recorded place shifting.
        for (int at = selectionEnd_ - 1; at >= selectionStart_; --at)
            addCommand({RemoveSelection, at, text_[at].unicode(), -1, -1});
    }
    emit removed(selectionStart_, text_.mid(selectionStart_, selectionEnd_ - selectionStart_));
    text_.remove(selectionStart_, selectionEnd_ - selectionStart_);
    // A cursor behind the selection moves back by its length, one inside it goes to its start: for
    // 2 to 5, a cursor at 8 becomes 5 and one at 4 becomes 2.
    if (cursor_ > selectionStart_)
        cursor_ -= std::min(cursor_, selectionEnd_) - selectionStart_;
    internalDeselect();
    textDirty_ = true;
}

void FieldEditing::internalDeselect()
{
    // Only noted here; the caller announces it later, in one signal, through finishChange or
    // moveCursor.
    selectionDirty_ |= selectionEnd_ > selectionStart_;
    selectionStart_ = selectionEnd_ = 0;
}

void FieldEditing::addCommand(const Command &command)
{
    // A new edit gives up the commands that could still be redone, as their places no longer fit
    // the text.
    history_.erase(history_.begin() + undoState_, history_.end());
    // The separator is written only when a command follows it, so moves without an edit leave no
    // trace and several in a row leave one.
    if (separator_ && undoState_ > 0 && history_[undoState_ - 1].type != Separator)
        history_.push_back({Separator, cursor_, 0, selectionStart_, selectionEnd_});
    separator_ = false;
    history_.push_back(command);
    undoState_ = int(history_.size());
}

// Undo takes back one group: the units typed (or taken by one kind of key) in
// a row, up to where the cursor was moved or the kind of edit changed.
void FieldEditing::internalUndo(int until)
{
    if (!isUndoAvailable())
        return;
    internalDeselect();
    // A negative until takes back one group; otherwise the undo runs on until the history is down
    // to that many commands.
    while (undoState_ > 0 && undoState_ > until) {
        const Command &command = history_[--undoState_];
        switch (command.type) {
        case Insert:
            text_.remove(command.position, 1);
            cursor_ = command.position;
            break;
        case SetSelection:
            selectionStart_ = command.selectionStart;
            selectionEnd_ = command.selectionEnd;
            cursor_ = command.position;
            break;
        case Remove:
        case RemoveSelection:
            text_.insert(command.position, QChar(command.unit));
            cursor_ = command.position + 1;
            break;
        case Delete:
        case DeleteSelection:
            text_.insert(command.position, QChar(command.unit));
            cursor_ = command.position;
            break;
        // A separator restores nothing, and continue skips the group test below, so the undo goes
        // on into the group before it.
        case Separator:
            continue;
        }
        if (until < 0 && undoState_ > 0) {
            const Command &next = history_[undoState_ - 1];
            // The group ends where the type of command changes. Comparing with RemoveSelection
            // relies on the order of the enumeration, so moving a type there changes what one undo
            // takes back.
            if (next.type != command.type && next.type < RemoveSelection
                && (command.type < RemoveSelection || next.type == Separator))
                break;
        }
    }
    textDirty_ = true;
    // Tells the cursor before finishChange tells the text; the later call then finds the cursor
    // already told.
    emitCursorPositionChanged();
}

void FieldEditing::internalRedo()
{
    if (!isRedoAvailable())
        return;
    internalDeselect();
    while (undoState_ < int(history_.size())) {
        const Command &command = history_[undoState_++];
        switch (command.type) {
        case Insert:
            text_.insert(command.position, QChar(command.unit));
            cursor_ = command.position + 1;
            break;
        // Both put the cursor and selection back to what they were when the command was recorded.
        case SetSelection:
        case Separator:
            selectionStart_ = command.selectionStart;
            selectionEnd_ = command.selectionEnd;
            cursor_ = command.position;
            break;
        case Remove:
        case Delete:
        case RemoveSelection:
        case DeleteSelection:
            text_.remove(command.position, 1);
            selectionStart_ = command.selectionStart;
            selectionEnd_ = command.selectionEnd;
            cursor_ = command.position;
            break;
        }
        if (undoState_ < int(history_.size())) {
            const Command &next = history_[undoState_];
            // A separator ahead is still taken with this group, and the group ends behind it: of
            // "ab", a separator and "cd", the first redo brings back "ab" and stops before "cd".
            if (next.type != command.type && command.type < RemoveSelection && next.type != Separator
                && (next.type < RemoveSelection || command.type == Separator))
                break;
        }
    }
    textDirty_ = true;
    emitCursorPositionChanged();
}

void FieldEditing::finishChange(bool edited)
{
    if (textDirty_) {
        // The flag falls before the signals go out, so a listener that changes the field again
        // starts from a clean flag.
        textDirty_ = false;
        if (edited)
            emit textEdited(text_);
        emit textChanged(text_);
    }
    if (selectionDirty_) {
        selectionDirty_ = false;
        emit selectionChanged();
    }
    emitCursorPositionChanged();
}

void FieldEditing::emitCursorPositionChanged()
{
    if (cursor_ == lastCursor_)
        return;
    const int from = lastCursor_;
    // Stored before the signal, so that a listener moving the cursor again is measured from the
    // new place.
    lastCursor_ = cursor_;
    emit cursorPositionChanged(from, cursor_);
}

bool FieldEditing::isAcceptableInput(const QKeyEvent *event) const
{
    const QString text = event->text();
    if (text.isEmpty() || fitting(text).isEmpty())
        return false;
    const QChar first = text.front();
    // isPrint() is false for these, and they are let through before the modifiers are looked at,
    // so they type with Ctrl+Shift held too.
    if (first.category() == QChar::Other_Format) // joiners, direction marks
        return true;
    // Ctrl and Ctrl+Shift command; AltGr (Ctrl+Alt) still types.
    if (event->modifiers() == Qt::ControlModifier || event->modifiers() == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    // Half of a surrogate pair is not printable by itself, so a high surrogate counts only with
    // its low one behind it.
    return first.isPrint() || first.category() == QChar::Other_PrivateUse
        || (first.isHighSurrogate() && text.size() > 1 && text[1].isLowSurrogate());
}

bool FieldEditing::acceptsShortcut(QKeyEvent *event) const
{
    using K = QKeySequence;
    // These move, select or copy without changing the text, so a read-only field claims them too;
    // the next group needs a writable one.
    for (K::StandardKey key : {K::Copy, K::MoveToNextWord, K::MoveToPreviousWord, K::MoveToStartOfLine,
                               K::MoveToEndOfLine, K::MoveToStartOfDocument, K::MoveToEndOfDocument,
                               K::SelectNextWord, K::SelectPreviousWord, K::SelectStartOfLine, K::SelectEndOfLine,
                               K::SelectStartOfBlock, K::SelectEndOfBlock, K::SelectStartOfDocument, K::SelectAll,
                               K::SelectEndOfDocument})
        if (event->matches(key))
            return true;
    for (K::StandardKey key : {K::Paste, K::Cut, K::Redo, K::Undo, K::DeleteCompleteLine})
        if (event->matches(key))
            return !readOnly_;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier && modifiers != Qt::KeypadModifier)
        return false;
    // Key codes below Key_Escape are those of characters, such as 0x41 for A.
    if (event->key() < Qt::Key_Escape)
        return !readOnly_;
    switch (event->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        return !readOnly_;
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
        return true;
    default:
        return false;
    }
}

bool FieldEditing::processKey(QKeyEvent *event)
{
    using K = QKeySequence;
    if (event->key() == Qt::Key_Enter || event->key() == Qt::Key_Return) {
        QInputMethod *inputMethod = QGuiApplication::inputMethod();
        // The composed text is committed before returnPressed goes out, so that a listener reads
        // the finished text.
        inputMethod->commit();
        inputMethod->hide();
        emit returnPressed();
        return false;
    }
    // The arrow bindings mean a side of the screen, so in right-to-left text the step through the
    // stored text turns round.
    const bool leftToRight = layoutDirection() == Qt::LeftToRight;
    const int forward = leftToRight ? 1 : -1;
    // Stays true for a key that some branch below took, even if a read-only field did nothing with
    // it. Only the last two branches can clear it, which lets the key be tried as typed text.
    bool known = true;
    if (event->matches(K::Undo)) {
        if (!readOnly_)
            undo();
    } else if (event->matches(K::Redo)) {
        if (!readOnly_)
            redo();
    } else if (event->matches(K::SelectAll)) {
        selectAll();
    } else if (event->matches(K::Copy)) {
        copy();
    } else if (event->matches(K::Paste)) {
        if (!readOnly_) {
            // Outside the Windows scheme, Ctrl+Shift+Insert pastes the mouse selection instead of
            // the clipboard.
            const bool selection = !windowsKeys_ && event->modifiers() == (Qt::CTRL | Qt::SHIFT)
                && event->key() == Qt::Key_Insert;
            paste(selection ? QClipboard::Selection : QClipboard::Clipboard);
        }
    } else if (event->matches(K::Cut)) {
        if (!readOnly_)
            cut();
    } else if (event->matches(K::DeleteEndOfLine)) {
        if (!readOnly_) {
            // The length may reach past the end, as setSelection cuts it: with the cursor at 4 of
            // 10 units, 14 becomes 10.
            setSelection(cursor_, int(text_.size()));
            copy();
            del();
        }
    } else if (event->matches(K::MoveToStartOfLine) || event->matches(K::MoveToStartOfBlock)) {
        home(false);
    } else if (event->matches(K::MoveToEndOfLine) || event->matches(K::MoveToEndOfBlock)) {
        end(false);
    } else if (event->matches(K::SelectStartOfLine) || event->matches(K::SelectStartOfBlock)) {
        home(true);
    } else if (event->matches(K::SelectEndOfLine) || event->matches(K::SelectEndOfBlock)) {
        end(true);
    } else if (event->matches(K::MoveToNextChar)) {
        // Outside the Windows scheme the key drops the selection and lands on its end: 5 for a
        // selection of 2 to 5.
        if (hasSelectedText() && !windowsKeys_)
            moveCursor(selectionEnd(), false);
        else
            cursorForward(false, forward);
    } else if (event->matches(K::SelectNextChar)) {
        cursorForward(true, forward);
    } else if (event->matches(K::MoveToPreviousChar)) {
        if (hasSelectedText() && !windowsKeys_)
            moveCursor(selectionStart(), false);
        else
            cursorForward(false, -forward);
    } else if (event->matches(K::SelectPreviousChar)) {
        cursorForward(true, -forward);
    } else if (event->matches(K::MoveToNextWord)) {
        leftToRight ? cursorWordForward(false) : cursorWordBackward(false);
    } else if (event->matches(K::MoveToPreviousWord)) {
        leftToRight ? cursorWordBackward(false) : cursorWordForward(false);
    } else if (event->matches(K::SelectNextWord)) {
        leftToRight ? cursorWordForward(true) : cursorWordBackward(true);
    } else if (event->matches(K::SelectPreviousWord)) {
        leftToRight ? cursorWordBackward(true) : cursorWordForward(true);
    } else if (event->matches(K::Delete)) {
        if (!readOnly_)
            del();
    } else if (event->matches(K::DeleteEndOfWord)) {
        // The selection is extended to the word's end, not replaced: from
        // a selection's end it deletes nothing or the next character.
        if (!readOnly_) {
            cursorWordForward(true);
            del();
        }
    } else if (event->matches(K::DeleteStartOfWord)) {
        if (!readOnly_) {
            cursorWordBackward(true);
            // At the start of the text nothing gets selected, and del() would then take the
            // character after the cursor.
            if (hasSelectedText())
                del();
        }
    } else if (event->matches(K::DeleteCompleteLine)) {
        if (!readOnly_) {
            setSelection(0, int(text_.size()));
            copy();
            del();
        }
    } else if (event->modifiers() & Qt::ControlModifier) {
        known = event->key() == Qt::Key_Backspace;
        if (known && !readOnly_) {
            cursorWordBackward(true);
            del();
        }
    } else {
        known = event->key() == Qt::Key_Backspace;
        if (known && !readOnly_)
            backspace();
    }
    if (!known && !readOnly_ && isAcceptableInput(event)) {
        insert(event->text());
        return true;
    }
    if (!known)
        return false;
    // Where the platform has a mouse selection, it follows the field's selection after each key
    // taken above; copy() leaves it alone when nothing is selected.
    if (QGuiApplication::clipboard()->supportsSelection())
        copy(QClipboard::Selection);
    return true;
}

void FieldEditing::processInputMethod(QInputMethodEvent *event)
{
    // An event that brings only attributes, such as a new selection, must not remove the selected
    // text.
    const bool entering = !event->commitString().isEmpty() || event->preeditString() != preedit_
        || event->replacementLength() > 0;
    bool cursorMoved = false;
    bool selectionChange = false;
    if (entering)
        removeSelectedText();

    // Where the cursor ends up after the commit string goes in.
    int after = cursor_;
    // Only the replaced units before the cursor pull it back: from 5, a replacement starting at -2
    // and 4 long, with nothing committed, gives 3. One that starts behind the cursor leaves it at
    // 5.
    if (event->replacementStart() <= 0)
        after += int(event->commitString().size()) - std::min(-event->replacementStart(), event->replacementLength());

    cursor_ = std::max(0, cursor_ + event->replacementStart());
    if (event->replacementLength() > 0) {
        // The replaced stretch is made the selection, so that its removal is announced and
        // recorded for undo like any other.
        selectionStart_ = cursor_;
        selectionEnd_ = cursor_ + event->replacementLength();
        removeSelectedText();
    }
    if (!event->commitString().isEmpty()) {
        internalInsert(event->commitString());
        cursorMoved = true;
    } else {
        cursor_ = std::clamp(after, 0, int(text_.size()));
    }

    for (const QInputMethodEvent::Attribute &attribute : event->attributes()) {
        if (attribute.type != QInputMethodEvent::Selection)
            continue;
        // These places are offsets in the text, so they are applied after the commit string is in.
        // The cursor goes to the far end: start 6 with length -2 puts it at 4 and selects 4 to 6.
        cursor_ = std::clamp(attribute.start + attribute.length, 0, int(text_.size()));
        if (attribute.length != 0) {
            selectionStart_ = std::clamp(attribute.start, 0, int(text_.size()));
            selectionEnd_ = cursor_;
            if (selectionEnd_ < selectionStart_)
                std::swap(selectionStart_, selectionEnd_);
            selectionChange = true;
        } else {
            selectionChange |= selectionStart_ != selectionEnd_;
            selectionStart_ = selectionEnd_ = 0;
        }
        cursorMoved = true;
    }

    // Each event carries the whole pre-edit text, so it replaces the old one. The cursor stands at
    // its end unless an attribute places it, and a length of 0 there hides it.
    preedit_ = event->preeditString();
    preeditCursor_ = int(preedit_.size());
    cursorHidden_ = false;
    preeditFormats_.clear();
    for (const QInputMethodEvent::Attribute &attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor) {
            preeditCursor_ = attribute.start;
            cursorHidden_ = attribute.length == 0;
        } else if (attribute.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format = qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
            // Attributes count from the start of the pre-edit text, while the formats are kept by
            // place in the line: start 1 with the cursor at 4 becomes 5.
            if (format.isValid())
                preeditFormats_.append({attribute.start + cursor_, attribute.length, format});
        }
    }
    if (cursorMoved)
        emitCursorPositionChanged();
    if (entering)
        finishChange();
    // Told after the text, so that whoever lays the line out has the text the
    // pre-edit text stands in.
    emit preeditChanged();
    if (selectionChange)
        emit selectionChanged();
}
