// The editing model of the field: text, cursor, selection, input method text and undo history.
#include "FieldEditing.h"

#include "CharacterCount.h"
#include "LineDirection.h"
#include "Utf16View.h"
#include "ShownText.h"

#include <QChar>

#include <algorithm>

namespace {

// What a word step skips over, code point by code point: a run of spaces,
// a run of the ASCII punctuation marks and symbols, or a run of anything else
// (letters, digits, the underscore, marks, other scripts' punctuation, emoji,
// joiners), as the desktop's fields step. What the field shows as a space is one.
enum class WordClass { Space, Punctuation, Word };

WordClass wordClassOf(char32_t point)
{
    if (point < 0x10000 && shownUnit(char16_t(point)) == u' ')
        return WordClass::Space;
    if (QChar::isSpace(point))
        return WordClass::Space;
    if (point > u' ' && point < 0x7F && !QChar::isLetterOrNumber(point) && point != U'_')
        return WordClass::Punctuation;
    return WordClass::Word;
}

WordClass classAhead(const QString &text, int position)
{
    return wordClassOf(codePointAt(text, position));
}

WordClass classBehind(const QString &text, int position)
{
    return wordClassOf(codePointEndingAt(text, position));
}


bool splitsSurrogates(const QString &text, qsizetype position)
{
    return position > 0 && position < text.size() && text[position].isLowSurrogate()
           && text[position - 1].isHighSurrogate();
}

} // namespace

FieldEditing::FieldEditing(int maxLength)
    : maxLength_(std::clamp(maxLength, 0, 32767))
{
}

qsizetype FieldEditing::Step::units() const
{
    qsizetype units = 0;
    for (const Record &record : records)
        units += record.text.size();
    return units;
}

QString FieldEditing::selectedText() const
{
    if (allSelected()) // shared, not copied: all of a long text goes to the clipboard at a cut
        return text_;
    return hasSelection() ? text_.sliced(selectionStart(), selectionEnd() - selectionStart()) : QString();
}

bool FieldEditing::isBoundary(int position) const
{
    return position <= 0 || position >= length() || nextCharacter(previousCharacter(position)) == position;
}

// The character steps look at the text near the position only, and in a
// few texts (a script whose breaks the toolkit tailors, far from the
// position) a step can land where a step back says no break is: every
// position the model keeps is checked as one here.
int FieldEditing::characterEndAtOrAfter(int position) const
{
    while (!isBoundary(position))
        position = nextCharacter(position);
    return position;
}

int FieldEditing::clampToText(qsizetype position) const
{
    const int clamped = int(std::clamp<qsizetype>(position, 0, text_.size()));
    // Between whole characters: a position inside one goes to its start.
    return wholeCharacterStart(text_, clamped);
}

void FieldEditing::setCursorAndAnchor(int cursor, int anchor)
{
    if (cursor != cursor_ && change_.cursorFrom < 0)
        change_.cursorFrom = cursor_;
    cursor_ = cursor;
    anchor_ = anchor;
}

void FieldEditing::setText(const QString &text)
{
    // All that may fail first, before anything changes.
    const bool changed = text != text_;
    if (changed)
        change_.replacements.push_back({0, text_, fitting(text, maxLength_)});
    closeStep();
    clearHistory();
    const bool hadSelection = hasSelection();
    if (changed) {
        text_ = change_.replacements.back().inserted;
        change_.textChanged = true;
    }
    setCursorAndAnchor(length(), length());
    change_.selectionChanges += int(hadSelection);
}

void FieldEditing::moveCursor(qsizetype position, bool mark)
{
    const int to = clampToText(position);
    // An anchor left inside a character by typing takes in all of it.
    const int anchor = !mark ? to : to < anchor_ ? characterEndAtOrAfter(anchor_) : clampToText(anchor_);
    if (mark || hasSelection())
        ++change_.selectionChanges;
    if (to != cursor_ || anchor != anchor_)
        closeStep();
    if (to != cursor_)
        sealUndone();
    setCursorAndAnchor(to, anchor);
}

void FieldEditing::setSelection(qsizetype start, qsizetype length)
{
    if (start < 0 || start > text_.size())
        return;
    const int from = clampToText(start);
    const int to = clampToText(start + std::clamp<qsizetype>(length, -start, text_.size() - start));
    const int oldStart = selectionStart(), oldEnd = selectionEnd();
    const bool moved = to != cursor_ || from != anchor_;
    if (moved)
        closeStep();
    setCursorAndAnchor(to, from);
    // Told when what is selected changes, or which end the cursor is at.
    if (selectionStart() != oldStart || selectionEnd() != oldEnd || (hasSelection() && moved))
        ++change_.selectionChanges;
}

void FieldEditing::selectAll()
{
    if (cursor_ != length() || anchor_ != 0)
        closeStep();
    sealUndone();
    setCursorAndAnchor(length(), 0);
    ++change_.selectionChanges;
}

void FieldEditing::deselect()
{
    if (!hasSelection())
        return;
    closeStep();
    anchor_ = cursor_;
    ++change_.selectionChanges;
}

void FieldEditing::selectWordAt(qsizetype position)
{
    const int at = clampToText(position);
    int start = at, end = at;
    if (at < length() && classAhead(text_, at) != WordClass::Space) {
        const WordClass word = classAhead(text_, at);
        while (start > 0 && classBehind(text_, start) == word)
            start = beforeCodePoint(text_, start);
        while (end < length() && classAhead(text_, end) == word)
            end = afterCodePoint(text_, end);
    } else {
        start = wordStartBefore(at);
    }
    // Told twice where a selection goes for another.
    change_.selectionChanges += hasSelection() ? 2 : 1;
    start = clampToText(start);
    end = characterEndAtOrAfter(end);
    if (end != cursor_ || start != anchor_)
        closeStep();
    sealUndone();
    setCursorAndAnchor(end, start);
}

int FieldEditing::nextCharacter(int position) const
{
    return ::nextCharacter(text_, position);
}

int FieldEditing::previousCharacter(int position) const
{
    return ::previousCharacter(text_, position);
}

// Over the word ahead and the spaces after it, by code points.
int FieldEditing::wordEndAfter(int position) const
{
    int at = std::clamp(position, 0, length());
    if (at < length() && classAhead(text_, at) != WordClass::Space) {
        const WordClass word = classAhead(text_, at);
        while (at < length() && classAhead(text_, at) == word)
            at = afterCodePoint(text_, at);
    }
    while (at < length() && classAhead(text_, at) == WordClass::Space)
        at = afterCodePoint(text_, at);
    return at;
}

// Back over the spaces behind and the word before them, by code points.
int FieldEditing::wordStartBefore(int position) const
{
    int at = std::clamp(position, 0, length());
    while (at > 0 && classBehind(text_, at) == WordClass::Space)
        at = beforeCodePoint(text_, at);
    if (at > 0) {
        const WordClass word = classBehind(text_, at);
        while (at > 0 && classBehind(text_, at) == word)
            at = beforeCodePoint(text_, at);
    }
    return at;
}

int FieldEditing::nextWord(int position) const
{
    return characterEndAtOrAfter(wordEndAfter(position));
}

int FieldEditing::previousWord(int position) const
{
    return clampToText(wordStartBefore(position));
}

void FieldEditing::closeStep()
{
    if (open_ && done_ > 0)
        steps_[done_ - 1].sealed = true;
    open_ = false;
}

// The user moving the cursor, or selecting a word or all, between an undo
// and the redo ends the step undone: what is typed after the redo goes on a
// step of its own, as in the desktop's fields.
void FieldEditing::sealUndone()
{
    if (canRedo())
        steps_[done_].sealed = true;
}

// The step an edit of `kind` goes into: the open one if the edit may go on
// it, else a new one; either way the steps that were undone go.
FieldEditing::Step &FieldEditing::stepFor(Kind kind)
{
    const Kind open = done_ > 0 ? steps_[done_ - 1].kind : Kind::Closed;
    const bool grows = open_ && (open == kind || (open == Kind::Replacing && kind != Kind::Closed));
    while (steps_.size() > done_)
        dropNewestStep();
    if (grows)
        return steps_.back();
    pushStep({{}, anchor_, cursor_, anchor_, cursor_, kind});
    ++done_;
    open_ = true;
    return steps_.back();
}

void FieldEditing::finishStep(Step &step, Kind kind)
{
    step.kind = kind;
    step.anchorAfter = anchor_;
    step.cursorAfter = cursor_;
    trimHistory();
}

// Keeps the newest steps within the bounds; the step being made stays.
void FieldEditing::trimHistory()
{
    while ((steps_.size() > maxSteps || historyUnits_ > maxHistoryUnits) && steps_.size() > 1) {
        if (done_ > 1) {
            dropOldestStep();
            --done_;
        } else if (steps_.size() > done_) {
            dropNewestStep();
        } else {
            break;
        }
    }
}

// The history changes at its ends only, here, so that a transaction can
// tell the steps it began with from those made since, and keep what goes.
void FieldEditing::pushStep(Step step)
{
    steps_.push_back(std::move(step));
    if (transaction_)
        ++transaction_->made_;
}

void FieldEditing::dropNewestStep()
{
    historyUnits_ -= steps_.back().units();
    if (transaction_ && transaction_->made_ > 0)
        --transaction_->made_;
    else if (transaction_)
        transaction_->undone_.push_back(std::move(steps_.back())), --transaction_->originals_;
    steps_.pop_back();
}

void FieldEditing::dropOldestStep()
{
    historyUnits_ -= steps_.front().units();
    if (transaction_ && transaction_->originals_ > 0)
        transaction_->oldest_.push_back(std::move(steps_.front())), --transaction_->originals_;
    else if (transaction_)
        --transaction_->made_;
    steps_.pop_front();
}

void FieldEditing::clearHistory()
{
    if (transaction_ && !transaction_->cleared_) {
        transaction_->cleared_ = std::move(steps_);
        transaction_->clearedOriginals_ = std::exchange(transaction_->originals_, 0);
        transaction_->clearedMade_ = std::exchange(transaction_->made_, 0);
    }
    steps_.clear();
    done_ = 0;
    historyUnits_ = 0;
}

void FieldEditing::removeRange(int start, int end, Kind kind)
{
    if (start >= end)
        return;
    Step &step = stepFor(kind);
    // All of the text is kept as it is, shared, not copied.
    const QString removed = start == 0 && end == length() ? text_ : text_.sliced(start, end - start);
    Record *last = step.records.empty() ? nullptr : &step.records.back();
    if (last && !last->inserted && kind == Kind::Backspace && last->position == end) {
        last->text.prepend(removed);
        last->position = start;
    } else if (last && !last->inserted && kind == Kind::Delete && last->position == start) {
        last->text.append(removed);
    } else {
        step.records.push_back({start, removed, false});
    }
    historyUnits_ += removed.size();
    text_.remove(start, end - start);
    change_.replacements.push_back({start, removed, QString()});
    // Taking text out may join the characters on either side: what would
    // fall inside one goes to its start.
    const auto moved = [&](int position) {
        return clampToText(position <= start ? position : std::max(start, position - (end - start)));
    };
    setCursorAndAnchor(moved(cursor_), moved(anchor_));
    finishStep(step, kind);
    noteEdit();
}

void FieldEditing::insertAt(int position, const QString &text, Kind kind)
{
    if (text.isEmpty())
        return;
    Step &step = stepFor(kind);
    Record *last = step.records.empty() ? nullptr : &step.records.back();
    if (last && last->inserted && last->position + last->text.size() == position)
        last->text.append(text);
    else
        step.records.push_back({position, text, true});
    historyUnits_ += text.size();
    text_.insert(position, text);
    change_.replacements.push_back({position, QString(), text});
    // The cursor stays where what came in ends, though it now joins the
    // character after it (a joiner before an emoji), so that what is typed
    // next goes there too, as in the desktop's fields.
    const int end = position + int(text.size());
    setCursorAndAnchor(end, end);
    finishStep(step, kind);
    noteEdit();
}

void FieldEditing::noteEdit()
{
    change_.textChanged = true;
    change_.edited = true;
}

// `text` cut after its last whole character within `room` units.
QString FieldEditing::fitting(const QString &text, int room) const
{
    if (text.size() <= room)
        return text;
    return text.first(wholeCharactersFitting(utf16View(text), room));
}

void FieldEditing::insert(const QString &text)
{
    // The program's field tells of an insert even when nothing was inserted.
    noteEdit();
    // What replaces a selection goes where it was, though taking it out
    // joined the characters on either side (two letters of a flag).
    int at = cursor_;
    if (hasSelection()) {
        at = selectionStart();
        ++change_.selectionChanges;
        closeStep();
        removeRange(selectionStart(), selectionEnd(), Kind::Replacing);
    }
    insertAt(at, fitting(text, maxLength_ - length()), Kind::Typing);
}

void FieldEditing::paste(const QString &text)
{
    if (text.isEmpty() && !hasSelection())
        return;
    closeStep();
    if (hasSelection()) {
        ++change_.selectionChanges;
        removeRange(selectionStart(), selectionEnd(), Kind::Closed);
    }
    insertAt(cursor_, fitting(text, maxLength_ - length()), Kind::Closed);
    closeStep();
}

void FieldEditing::removeSelection()
{
    if (!hasSelection())
        return;
    ++change_.selectionChanges;
    closeStep();
    removeRange(selectionStart(), selectionEnd(), Kind::Replacing);
}

void FieldEditing::backspace()
{
    if (hasSelection()) {
        removeSelection();
        return;
    }
    if (cursor_ == 0)
        return;
    // One code point, so that a mark can be taken off the letter it is on.
    int start = cursor_ - 1;
    if (start > 0 && text_[start].isLowSurrogate() && text_[start - 1].isHighSurrogate())
        --start;
    removeRange(start, cursor_, Kind::Backspace);
}

void FieldEditing::del()
{
    if (hasSelection()) {
        removeSelection();
        return;
    }
    removeRange(cursor_, nextCharacter(cursor_), Kind::Delete);
}

// A selection goes; else the word does, by code points as the desktop's
// fields take it, told of as selected first, and given back selected by an
// undo, in whole characters.
void FieldEditing::deleteWordBackward()
{
    if (!hasSelection())
        deleteWord(wordStartBefore(cursor_), cursor_);
    else
        removeSelection();
}

void FieldEditing::deleteWordForward()
{
    if (!hasSelection())
        deleteWord(cursor_, wordEndAfter(cursor_));
    else
        removeSelection();
}

void FieldEditing::deleteWord(int start, int end)
{
    ++change_.selectionChanges;
    if (start == end)
        return;
    ++change_.selectionChanges;
    closeStep();
    const bool backward = start < cursor_;
    const int near = clampToText(backward ? start : end), far = cursor_;
    setCursorAndAnchor(backward ? near : characterEndAtOrAfter(end), far);
    removeRange(start, end, Kind::Replacing);
    const int after = clampToText(start);
    setCursorAndAnchor(after, after);
    finishStep(steps_[done_ - 1], Kind::Replacing);
}

// What goes is taken as a selection, as the desktop's fields take it: told
// of as selected, joined by what is typed straight after, and given back
// selected by an undo, the cursor at the end.
void FieldEditing::deleteToEnd()
{
    if (text_.isEmpty())
        return;
    // At the end nothing goes but the selection, and typing goes on the same step.
    if (cursor_ == length()) {
        if (hasSelection()) {
            closeStep();
            anchor_ = cursor_;
        }
        ++change_.selectionChanges;
        return;
    }
    closeStep();
    change_.selectionChanges += 2;
    const int start = clampToText(cursor_);
    setCursorAndAnchor(length(), start);
    removeRange(start, length(), Kind::Replacing);
}

void FieldEditing::deleteLine()
{
    if (text_.isEmpty())
        return;
    closeStep();
    change_.selectionChanges += 1 + int(anchor_ != 0 || cursor_ != length());
    setCursorAndAnchor(length(), 0);
    removeRange(0, length(), Kind::Replacing);
}

void FieldEditing::replace(qsizetype start, qsizetype end, const QString &text)
{
    const int from = clampToText(std::min(start, end)), to = clampToText(std::max(start, end));
    const QString fitted = fitting(text, maxLength_ - (length() - (to - from)));
    if (from == to && fitted.isEmpty())
        return;
    closeStep();
    change_.selectionChanges += int(hasSelection());
    removeRange(from, to, Kind::Closed);
    insertAt(from, fitted, Kind::Closed);
    closeStep();
}

void FieldEditing::applyRecord(const Record &record, bool forward)
{
    const int position = int(record.position);
    if (record.inserted == forward) {
        text_.insert(position, record.text);
        change_.replacements.push_back({position, QString(), record.text});
    } else {
        text_.remove(position, record.text.size());
        change_.replacements.push_back({position, record.text, QString()});
    }
}

void FieldEditing::undo()
{
    if (!canUndo())
        return;
    // The step undone stays unsealed: redone, it may grow again.
    open_ = false;
    // Told where a selection was there before.
    change_.selectionChanges += int(hasSelection());
    const Step &step = steps_[--done_];
    for (auto record = step.records.rbegin(); record != step.records.rend(); ++record)
        applyRecord(*record, false);
    // Where typing had left the cursor inside a character, it goes to the character's start.
    setCursorAndAnchor(clampToText(step.cursorBefore), clampToText(step.anchorBefore));
    noteEdit();
    // Typing where the typing before it ended goes on that step, as if what
    // was undone had never been; unless a move ended what was undone, which
    // stays an end between the steps.
    if (done_ > 0 && !step.sealed) {
        const Step &before = steps_[done_ - 1];
        const Record &last = before.records.back();
        open_ = before.kind == Kind::Typing && !before.sealed && last.inserted && !hasSelection()
                && last.position + last.text.size() == cursor_;
    }
}

void FieldEditing::redo()
{
    if (!canRedo())
        return;
    closeStep();
    change_.selectionChanges += int(hasSelection());
    const Step &step = steps_[done_++];
    for (const Record &record : step.records)
        applyRecord(record, true);
    setCursorAndAnchor(step.cursorAfter, step.anchorAfter);
    noteEdit();
    // Typing redone goes on as it went before it was undone, and so does
    // what is typed after text taken out as a selection.
    const Record &last = step.records.back();
    open_ = !step.sealed && !hasSelection()
            && ((step.kind == Kind::Typing && last.inserted && last.position + last.text.size() == cursor_)
                || (step.kind == Kind::Replacing && !last.inserted && last.position == cursor_));
}

void FieldEditing::setPreedit(const Preedit &preedit)
{
    Preedit fitted = preedit;
    fitted.cursor = std::clamp(fitted.cursor, 0, int(fitted.text.size()));
    if (fitted.text != preedit_.text || fitted.cursor != preedit_.cursor || fitted.cursorShown != preedit_.cursorShown
        || fitted.formats != preedit_.formats)
        change_.preeditChanged = true;
    preedit_ = std::move(fitted);
}

void FieldEditing::commit(const QString &text, qsizetype replacementStart, qsizetype replacementLength)
{
    if (replacementStart == 0 && replacementLength == 0) {
        if (!text.isEmpty() || hasSelection())
            insert(text);
        return;
    }
    // The selection goes first, and the stretch to replace is counted from
    // where that leaves the cursor; text put in beside it goes on the same
    // step, a stretch replaced is a step of its own.
    const bool hadSelection = hasSelection();
    if (hadSelection) {
        closeStep();
        removeSelection();
        if (replacementLength > 0)
            closeStep();
    }
    // In units, as input methods count: clamped to the text, and never
    // between the two halves of a surrogate pair.
    const qsizetype from = std::clamp<qsizetype>(qsizetype(cursor_) + replacementStart, 0, text_.size());
    const qsizetype to = std::clamp<qsizetype>(from + std::max<qsizetype>(replacementLength, 0), from, text_.size());
    const int start = int(from) - int(splitsSurrogates(text_, from));
    const int end = to == from ? start : int(to) + int(splitsSurrogates(text_, to));
    const QString fitted = fitting(text, maxLength_ - (length() - (end - start)));
    if (start == end && fitted.isEmpty())
        return;
    if (start < end) {
        // Taken as a selection, a step of its own, which an undo gives back selected.
        change_.selectionChanges += int(!hadSelection);
        closeStep();
        setCursorAndAnchor(clampToText(start), characterEndAtOrAfter(end));
        removeRange(start, end, Kind::Typing);
    }
    // Text put in beside the cursor is typing, and goes on the typing's step;
    // a step it begins is undone with the cursor where the text went in.
    const int at = clampToText(start);
    setCursorAndAnchor(at, at);
    insertAt(start, fitted, Kind::Typing);
    // The stretch may have ended inside a character: the cursor goes after the whole of it.
    const int settled = characterEndAtOrAfter(cursor_);
    setCursorAndAnchor(settled, settled);
    finishStep(steps_[done_ - 1], Kind::Typing);
}

void FieldEditing::commitPreedit()
{
    if (!composing())
        return;
    const QString text = preedit_.text;
    setPreedit({});
    commit(text, 0, 0);
}

Qt::LayoutDirection FieldEditing::direction() const
{
    return lineDirection(text_);
}

FieldChange FieldEditing::takeChange()
{
    return std::exchange(change_, FieldChange());
}

FieldEditing::Transaction::Transaction(FieldEditing &editing)
    : editing_(editing)
    , keeping_(!editing.transaction_)
    , text_(editing.text_)
    , cursor_(editing.cursor_)
    , anchor_(editing.anchor_)
    , preedit_(editing.preedit_)
    , done_(editing.done_)
    , historyUnits_(editing.historyUnits_)
    , open_(editing.open_)
    , change_(editing.change_)
    , originals_(editing.steps_.size())
{
    if (!keeping_)
        return;
    if (done_ > 0) {
        const Step &last = editing.steps_[done_ - 1];
        lastStep_ = Step{{}, last.anchorBefore, last.cursorBefore, last.anchorAfter, last.cursorAfter, last.kind,
                         last.sealed};
        lastRecords_ = last.records.size();
        if (lastRecords_ > 0) {
            lastPosition_ = last.records.back().position;
            lastLength_ = last.records.back().text.size();
        }
    }
    editing.transaction_.active = this;
}

FieldEditing::Transaction::~Transaction()
{
    if (keeping_)
        editing_.transaction_.active = nullptr;
}

void FieldEditing::Transaction::rollBack()
{
    if (!keeping_)
        return;
    FieldEditing &editing = editing_;
    std::deque<Step> &steps = editing.steps_;
    if (cleared_) {
        steps = std::move(*cleared_);
        originals_ = clearedOriginals_;
        made_ = clearedMade_;
        cleared_.reset();
    }
    // The steps made go; those taken off come back to their places.
    for (; made_ > 0; --made_)
        steps.pop_back();
    for (auto step = oldest_.rbegin(); step != oldest_.rend(); ++step)
        steps.push_front(std::move(*step));
    for (auto step = undone_.rbegin(); step != undone_.rend(); ++step)
        steps.push_back(std::move(*step));
    oldest_.clear();
    undone_.clear();
    editing.done_ = done_;
    restoreLastStep();
    editing.text_ = text_;
    editing.cursor_ = cursor_;
    editing.anchor_ = anchor_;
    editing.preedit_ = preedit_;
    editing.historyUnits_ = historyUnits_;
    editing.open_ = open_;
    editing.change_ = std::move(change_);
}

void FieldEditing::Transaction::restoreLastStep()
{
    if (!lastStep_)
        return;
    Step &last = editing_.steps_[done_ - 1];
    std::vector<Record> &records = last.records;
    records.erase(records.begin() + qsizetype(lastRecords_), records.end());
    if (!records.empty()) {
        Record &record = records.back();
        const qsizetype grown = record.text.size() - lastLength_;
        if (record.position != lastPosition_) // grown at its start, by Backspaces
            record.text.remove(0, grown);
        else
            record.text.truncate(lastLength_);
        record.position = lastPosition_;
    }
    lastStep_->records = std::move(records);
    last = std::move(*lastStep_);
}