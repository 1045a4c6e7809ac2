// The field's line laid out in pieces, so that an edit or a paint touches only what changed or shows: what a change lays out again, and what waits for the field to be idle.
#include "FieldLayout.h"

#include "LineCharacters.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <limits>
#include <optional>

using namespace lineCharacters;

namespace {

// [from, oldEnd) of a text became [from, newEnd).
struct Change
{
    int from = 0;
    int oldEnd = 0;
    int newEnd = 0;
};

// What changed: the text between the common start and the common end,
// never splitting a surrogate pair; none where the texts are the same.
// Finding them is the one pass over the whole text, a comparison at the
// speed of memory.
std::optional<Change> changeBetween(const QString &old, const QString &text)
{
    const int oldLength = int(old.size()), newLength = int(text.size());
    const int shorter = std::min(oldLength, newLength);
    int prefix = int(std::mismatch(old.begin(), old.begin() + shorter, text.begin()).first - old.begin());
    if (prefix == oldLength && prefix == newLength)
        return std::nullopt;
    if (prefix > 0 && text[prefix - 1].isHighSurrogate())
        --prefix;
    int suffix = int(std::mismatch(old.rbegin(), old.rbegin() + (shorter - prefix), text.rbegin()).first
                     - old.rbegin());
    if (suffix > 0 && text[newLength - suffix].isLowSurrogate())
        --suffix;
    return Change{prefix, oldLength - suffix, newLength - suffix};
}

// True where the stretches (long runs against the line, isolates) start and
// end where they did, but within the change, which is cut anew with the
// pieces about it.
template <typename Stretch>
bool edgesKept(const std::vector<Stretch> &before, const std::vector<Stretch> &after, int from, int oldEnd,
               int newEnd)
{
    const auto edgesAway = [from](const std::vector<Stretch> &stretches, int end, int shift) {
        std::vector<int> edges;
        for (const Stretch &stretch : stretches)
            for (const int edge : {stretch.start, stretch.end})
                if (edge < from || edge > end)
                    edges.push_back(edge < from ? edge : edge + shift);
        return edges;
    };
    return edgesAway(before, oldEnd, newEnd - oldEnd) == edgesAway(after, newEnd, 0);
}

} // namespace

FieldLayout::FieldLayout()
{
    layOutAll();
}

FieldLayout::~FieldLayout() = default;

void FieldLayout::setFont(const QFont &font)
{
    emptyLine_.reset();
    font_ = font;
    averageWidth_ = QFontMetricsF(font).averageCharWidth();
    ink_.setFont(font);
    QTextOption option = lineOption();
    option.setTextDirection(Qt::LeftToRight); // only such lines have pieces drawn from shapes
    clusterShapes_.setFont(font, option);
    preeditInk_ = ink_.of(preedit_);
    layOutAll();
}

void FieldLayout::setText(const QString &text)
{
    const std::optional<Change> change = changeBetween(raw_, text);
    if (!change)
        return;
    try {
        takeText(text, change->from, change->oldEnd, change->newEnd);
    } catch (...) {
        // Out of memory halfway: start again from an empty line, which the
        // field's own recovery then fills with the text it had.
        raw_ = text_ = QString();
        units_ = Units();
        isolates_ = IsolateSpans();
        brackets_ = BracketPairs();
        levels_ = BidiLevels();
        layOutAll();
        throw;
    }
}

// The text, changed from `from` to `newEnd` (`oldEnd` before), taken in and
// laid out again as far as the change reaches.
void FieldLayout::takeText(const QString &text, int from, int oldEnd, int newEnd)
{
    const int oldLength = int(raw_.size()), newLength = int(text.size());
    // Counted from the unit before the change, whose neighbour changed,
    // to the first unit after it, which stands the same in both texts.
    // Where more goes than stays (an undo or a cut of all of a long text),
    // the new text is counted whole instead: it is the shorter pass.
    const int before = std::max(from - 1, 0), oldTo = std::min(oldEnd + 1, oldLength);
    const bool mostGoes = oldTo - before > newLength;
    if (mostGoes) {
        units_ = unitsOf(text, 0, newLength);
    } else {
        units_ += unitsOf(text, before, std::min(newEnd + 1, newLength));
        units_ -= unitsOf(raw_, before, oldTo);
    }
    text_.replace(from, oldEnd - from, shown(QStringView(text).sliced(from, newEnd - from)));
    raw_ = text;
    // Isolates found again: an initiator or a PDI typed anywhere may close
    // or open one far away.
    const IsolateSpans isolatesBefore =
        std::exchange(isolates_, units_.isolates > 0 ? IsolateSpans(text_) : IsolateSpans());
    const std::vector<BidiLevels::Run> runsBefore = levels_.runs();
    // Where most of a long text went, what was found over it is freed
    // while the field is idle, with its pieces.
    if (mostGoes && oldLength > lazyUnits && !(brackets_.empty() && levels_.empty()))
        retiredLevels_.emplace_back(std::move(brackets_), std::move(levels_));
    // Paired again in one pass over the text: a bracket typed anywhere
    // may pair with one far away; none inside an isolate with one outside.
    const bool paired = units_.rightToLeft > 0 && units_.brackets > 0;
    brackets_ = !paired             ? BracketPairs()
                : isolates_.empty() ? BracketPairs(text_)
                                    : BracketPairs(isolates_.outside(text_));
    // And the levels: a letter anywhere may turn the line, or end a run against it far on.
    const bool lineRightToLeft = runsRightToLeft();
    levels_ = units_.rightToLeft > 0 && units_.whole == 0
                  ? BidiLevels(text_, lineRightToLeft, brackets_, longRunUnits, isolates_)
                  : BidiLevels();
    if (!levels_.empty())
        brackets_.holdOnly([this](int bracket) { return levels_.resolvedAlone(bracket); });
    const bool cutsAnew = bidiCut_ != (units_.rightToLeft > 0) || rightToLeft_ != lineRightToLeft
                          || !edgesKept(runsBefore, levels_.runs(), from, oldEnd, newEnd)
                          || !edgesKept(isolatesBefore.spans(), isolates_.spans(), from, oldEnd, newEnd)
                          || !cutsKept(from, oldEnd, newEnd);
    if (whole_ || wantsWhole() || !preedit_.isEmpty())
        layOutAll(from, newEnd);
    else if (cutsAnew)
        cutAgain(from, oldEnd, newEnd);
    else
        relayOut(from, oldEnd, newLength - oldLength);
}

// True where every place the line was cut away from the change still stands
// at the levels a cut there needs: between two pieces of the line's level,
// but for a tab's, both sides at it. A letter typed far from a cut between two emoji may
// turn the level of all the characters of no direction about it.
bool FieldLayout::cutsKept(int from, int oldEnd, int newEnd) const
{
    if (whole_ || levels_.empty() || !bidiCut_)
        return true;
    for (std::size_t index = 1; index < pieces_.size(); ++index) {
        const Piece &before = pieces_[index - 1], &after = pieces_[index];
        // A tab's own rules cut the line about it.
        if (before.reversed || after.reversed || before.tab || after.tab || (after.start >= from && after.start <= oldEnd))
            continue;
        const int at = after.start > oldEnd ? after.start + newEnd - oldEnd : after.start;
        if (!levels_.atBase(at - 1) || !levels_.atBase(at))
            return false;
    }
    return true;
}

void FieldLayout::relayOut(int from, int oldEnd, int delta)
{
    // The piece before the change keeps its start, and the piece the change
    // ends in its end: both are still places a piece may end, since the
    // characters around them did not change.
    int first = pieceAtPosition(std::max(from - 1, 0));
    // A piece is laid out with the character after it, so a change within a
    // piece's first character lays out the piece before it too.
    while (first > 0 && from <= nextCharacter(raw_, pieces_[first].start))
        --first;
    int last = pieceAtPosition(oldEnd);
    // And a piece is laid out with the character before it, so a change
    // within a piece's last character lays out the piece after it too.
    while (last + 1 < int(pieces_.size())
           && oldEnd + delta > previousCharacter(raw_, pieces_[last + 1].start + delta))
        ++last;
    // A run of flag letters is cut only where two glyphs meet at a step of
    // the toolkit's cursor: where the change pairs the letters after it
    // anew, the pieces that start in that run are cut again with it.
    FlagGlyphs flags = flagGlyphsFrom(pieces_[first].start);
    if (last + 1 < int(pieces_.size()) && insideFlags(text_, pieces_[last + 1].start + delta)
        && !flagGlyphsMeet(flags, pieces_[last + 1].start + delta))
        while (last + 1 < int(pieces_.size()) && insideFlags(text_, pieces_[last + 1].start + delta))
            ++last;
    // Where the change pairs brackets anew, a pair may now hold a place the
    // line was cut: near the change (a bracket that closes one opened far
    // before), or after it (a bracket that now closes none lets a later one
    // close another). Those pieces are cut again with the changed ones.
    if (bidiCut_ && !brackets_.empty()) {
        // A long run is cut within a pair that holds it, and where it starts and ends.
        const auto parts = [this](int at) {
            return brackets_.partsHeld(at) && levels_.runFrom(at).start > at && levels_.runFrom(at - 1).end != at;
        };
        for (int index = 1; index <= first; ++index)
            if (parts(pieces_[index].start)) {
                first = index - 1;
                break;
            }
        for (int index = int(pieces_.size()) - 1; index > last; --index)
            if (parts(pieces_[index].start + delta)) {
                last = index;
                break;
            }
    }
    std::vector<Piece> pieces = cut(pieces_[first].start, pieces_[last].start + pieces_[last].length + delta);
    const int count = int(pieces.size());
    if (first == 0 && last + 1 == int(pieces_.size())) { // all of a long text went or came back
        retire(std::exchange(pieces_, std::move(pieces)));
    } else {
        for (auto after = pieces_.begin() + last + 1; after != pieces_.end(); ++after)
            after->start += delta;
        retire(pieces_.begin() + first, pieces_.begin() + last + 1);
        pieces_.erase(pieces_.begin() + first, pieces_.begin() + last + 1);
        pieces_.insert(pieces_.begin() + first, std::make_move_iterator(pieces.begin()),
                       std::make_move_iterator(pieces.end()));
    }
    layOutNowOrLater(first, first + count, from, oldEnd + delta);
    // Far from the change, a piece led by another script is laid out again
    // once it shows: a letter typed before a long run of emoji leads them all.
    matchScripts(first, first + count);
    matchTabSides(first, first + count);
    place();
}

void FieldLayout::setPreedit(int position, const QString &text, const QList<QTextLayout::FormatRange> &formats)
{
    if (text.isEmpty() && preedit_.isEmpty())
        return;
    const int before = preedit_.isEmpty() ? -1 : preeditPiece();
    preeditPosition_ = text.isEmpty() ? -1 : position;
    preedit_ = text;
    preeditFormats_ = formats;
    preeditInk_ = ink_.of(preedit_);
    preeditUnits_ = unitsOf(preedit_, 0, int(preedit_.size()));
    if (whole_ != wantsWhole()) {
        layOutAll();
        return;
    }
    const int now = preedit_.isEmpty() ? -1 : preeditPiece();
    for (int piece : {before, now})
        if (piece >= 0)
            layOut(piece);
    place();
}

void FieldLayout::layOutAll(int newFrom, int newTo)
{
    whole_ = wantsWhole();
    bidiCut_ = units_.rightToLeft > 0;
    rightToLeft_ = runsRightToLeft();
    retire(std::exchange(pieces_, whole_ ? std::vector<Piece>(1) : cut(0, int(text_.size()))));
    if (whole_)
        pieces_.front().length = int(text_.size());
    layOutNowOrLater(0, int(pieces_.size()), newFrom, newTo);
    matchScripts();
    place();
}

// The line cut anew where the way it is cut changed (text that runs right
// to left came or went, or the line's direction turned), though its text
// changed only between `from` and `newEnd` (`oldEnd` before): the pieces
// about the change are shaped, the rest stand as wide as their text stood,
// shaped once they show or while the field is idle; a long change waits
// to be shaped where it does not show, as where the line is not cut anew.
void FieldLayout::cutAgain(int from, int oldEnd, int newEnd)
{
    std::vector<Piece> old = std::move(pieces_);
    const bool wasRightToLeft = rightToLeft_;
    const auto oldPosition = [&](int position) { return position >= newEnd ? position - newEnd + oldEnd : position; };
    bidiCut_ = units_.rightToLeft > 0;
    rightToLeft_ = runsRightToLeft();
    pieces_ = cut(0, int(text_.size()));
    // The pieces the change falls in, and those laid out with a character of it.
    const int touchedFrom = from > 0 ? previousCharacter(raw_, from) : 0;
    const int touchedTo = newEnd < text_.size() ? nextCharacter(raw_, newEnd) : newEnd;
    const bool lazy = shapedLater(from, newEnd);
    int nowFrom = int(pieces_.size()), nowTo = 0;
    for (int index = 0; index < int(pieces_.size()); ++index) {
        Piece &piece = pieces_[index];
        const int end = piece.start + piece.length;
        if (lazy && piece.start >= from && end <= newEnd) {
            leaveForLater(index);
            continue;
        }
        if (end >= touchedFrom && piece.start <= touchedTo) {
            layOut(index);
            nowFrom = std::min(nowFrom, index);
            nowTo = index + 1;
            continue;
        }
        leaveForLater(index);
        if (!piece.tab)
            piece.width = stoodWidth(old, oldPosition(piece.start), oldPosition(end), wasRightToLeft);
        piece.stands = true;
    }
    retire(std::move(old));
    matchScripts(nowFrom, nowTo);
    place();
}

// How wide the text from `from` to `to` stood on the line `pieces` made:
// the widths of the pieces it holds, and of what it holds of a piece at
// either end. Its ends alone do not tell: across pieces of a run against
// the line, they stand apart by more than its width, or by less.
qreal FieldLayout::stoodWidth(const std::vector<Piece> &pieces, int from, int to, bool rightToLeft)
{
    auto piece = std::upper_bound(pieces.begin(), pieces.end(), from,
                                  [](int at, const Piece &piece) { return at < piece.start; });
    if (piece != pieces.begin())
        --piece;
    qreal width = 0;
    for (; piece != pieces.end() && piece->start < to; ++piece) {
        const int pieceEnd = piece->start + piece->length;
        const int start = std::max(from, piece->start), end = std::min(to, pieceEnd);
        if (start == piece->start && end == pieceEnd)
            width += piece->width;
        else if (start < end && piece->layout && !piece->tab && (rightToLeft || runsBothWays(*piece)))
            width += glyphsWidth(*piece, start, end);
        else if (start < end)
            width += std::abs(stoodIn(*piece, end, rightToLeft) - stoodIn(*piece, start, rightToLeft));
    }
    return width;
}

// Whether some of a laid-out piece of a line that runs left to right runs
// right to left.
bool FieldLayout::runsBothWays(const Piece &piece)
{
    return unitsOf(piece.layout->text(), piece.lead, piece.lead + piece.length).rightToLeft > 0;
}

// How wide the glyphs of a stretch of a piece's layout stand: where text
// in it runs both ways, its ends can stand close together however long it
// is, or apart by more than it.
qreal FieldLayout::glyphsWidth(const Piece &piece, int from, int to)
{
    qreal width = 0;
    const QList<QGlyphRun> runs = piece.layout->lineAt(0).glyphRuns(piece.lead + from - piece.start, to - from);
    for (const QGlyphRun &run : runs) {
        const QList<QPointF> positions = run.positions();
        const QList<QPointF> advances = run.rawFont().advancesForGlyphIndexes(run.glyphIndexes());
        qreal left = std::numeric_limits<qreal>::max(), right = std::numeric_limits<qreal>::lowest();
        for (qsizetype glyph = 0; glyph < positions.size() && glyph < advances.size(); ++glyph) {
            left = std::min(left, positions[glyph].x());
            right = std::max(right, positions[glyph].x() + advances[glyph].x());
        }
        if (left < right)
            width += right - left;
    }
    return width;
}

// Where a position of the text stood in its piece of a line: as the
// piece's layout placed it, else that far through the piece.
qreal FieldLayout::stoodIn(const Piece &piece, int position, bool rightToLeft)
{
    const int local = std::clamp(position - piece.start, 0, piece.length);
    if (piece.layout && !piece.tab)
        return piece.x + piece.layout->lineAt(0).cursorToX(piece.lead + local) - piece.leadX;
    if (!piece.shapes.empty()) { // its characters' advances, only whole ones at a piece's ends
        qreal x = piece.x;
        for (int at = 0; const ShapedCharacter &character : piece.shapes) {
            if (at + character.shape->length > local)
                break;
            x += character.shape->advance;
            at += character.shape->length;
        }
        return x;
    }
    const qreal within = piece.length ? qreal(local) / piece.length : 0;
    return piece.x + piece.width * (rightToLeft != piece.reversed ? 1 - within : within);
}

namespace {

// Freed at once: fewer pieces than this cost little to free.
constexpr std::ptrdiff_t fewPieces = 16;

} // namespace

// Kept for the field's idle time where many: a few are freed at once.
void FieldLayout::retire(std::vector<Piece>::iterator from, std::vector<Piece>::iterator to)
{
    if (to - from >= fewPieces)
        retired_.emplace_back(std::make_move_iterator(from), std::make_move_iterator(to));
}

// All the pieces of a line, kept as they are: moving each one out would
// cost nearly as much as freeing it. The empty line is kept to be taken back.
void FieldLayout::retire(std::vector<Piece> &&pieces)
{
    if (std::ssize(pieces) >= fewPieces)
        retired_.push_back(std::move(pieces));
    else if (pieces.size() == 1 && isEmptyLine(pieces.front()))
        emptyLine_ = std::move(pieces.front());
}

// Laid out alone in the line's font, with nothing before or after it, no
// pre-edit text, left to right.
bool FieldLayout::isEmptyLine(const Piece &piece) const
{
    return piece.layout && piece.layout->font() == font_ && !piece.tab && !piece.stale && piece.length == 0
        && piece.layout->text().isEmpty() && piece.layout->preeditAreaText().isEmpty() && piece.layout->formats().isEmpty()
        && piece.layout->textOption().textDirection() == Qt::LeftToRight;
}

// The kept empty line in place of laying out `piece`, where that is the empty text's own.
bool FieldLayout::takeEmptyLine(Piece &piece)
{
    if (!emptyLine_ || !text_.isEmpty() || !preedit_.isEmpty() || rightToLeft_ || piece.tab || piece.lead
        || piece.length || piece.contextLength)
        return false;
    piece.layout = std::move(emptyLine_->layout);
    piece.leadX = emptyLine_->leadX;
    piece.width = emptyLine_->width;
    piece.ink = emptyLine_->ink;
    emptyLine_.reset();
    return true;
}

// New text long enough, or with emoji enough, to be shaped only where it shows.
bool FieldLayout::shapedLater(int newFrom, int newTo) const
{
    if (newTo - newFrom > lazyUnits)
        return true;
    int emoji = 0;
    for (int at = newFrom; at < newTo && emoji <= lazyEmojiUnits; ++at)
        emoji += partOfEmoji(text_, at);
    return emoji > lazyEmojiUnits;
}

// Pieces cut anew, shaped at once but for those that hold only a long run of
// new text: the text that was there before keeps where it showed. The piece
// that holds the pre-edit text is always shaped, since the input method asks
// where it is.
void FieldLayout::layOutNowOrLater(int from, int to, int newFrom, int newTo)
{
    const bool lazy = !whole_ && shapedLater(newFrom, newTo);
    const int preedit = preedit_.isEmpty() ? -1 : preeditPiece();
    for (int index = from; index < to; ++index) {
        const Piece &piece = pieces_[index];
        const bool later = lazy && piece.start >= newFrom && piece.start + piece.length <= newTo;
        if (later && index != preedit)
            leaveForLater(index);
        else
            layOut(index);
    }
}

bool FieldLayout::allShaped() const
{
    return retired_.empty() && retiredLevels_.empty()
        && std::none_of(pieces_.begin(), pieces_.end(), [](const Piece &piece) { return piece.waits(); });
}

bool FieldLayout::estimatesWidths() const
{
    return std::any_of(pieces_.begin(), pieces_.end(), [](const Piece &piece) { return !piece.shaped() && !piece.stands; });
}

void FieldLayout::layOutAround(int position, qreal reach)
{
    if (whole_)
        return;
    bool shaped = false;
    const auto shape = [&](int index) {
        if (pieces_[index].waits()) {
            layOut(index);
            shaped = true;
        }
        return pieces_[index].width;
    };
    const int at = pieceAtLinePosition(position);
    shape(at);
    // Counted from the position: what of its own piece stands before it
    // and after it (a tab's width is not known yet).
    const Piece &own = pieces_[at];
    qreal before = 0;
    if (!own.tab) {
        const qreal x = std::clamp(cursorToX(position) - own.x, qreal(0), own.width);
        before = rightToLeft_ ? own.width - x : x;
    }
    const qreal after = own.tab ? 0 : own.width - before;
    // A tab reaches to a tab stop, so what follows it stands as it would
    // whatever comes before the tab: back to a tab the view's pieces stand
    // as they will.
    const bool tabs = units_.tabs > 0;
    // Pieces as they follow each other from the line's start.
    qreal covered = before;
    for (int next = own.order - 1; next >= 0; --next) {
        if (covered >= reach && (!tabs || pieces_[order_[next + 1]].tab))
            break;
        covered += shape(order_[next]);
    }
    covered = after;
    for (int next = own.order + 1; next < int(order_.size()) && covered < reach; ++next)
        covered += shape(order_[next]);
    if (shaped) {
        matchScripts();
        place();
    }
}

void FieldLayout::layOutSome(qint64 budget)
{
    QElapsedTimer timer;
    timer.start();
    // Freeing what a change took out counts as a slice's first piece.
    bool busy = !retired_.empty() || !retiredLevels_.empty();
    retired_.clear();
    retiredLevels_.clear();
    bool shaped = false;
    for (int index = 0; index < int(pieces_.size()) && !(busy && timer.nsecsElapsed() >= budget); ++index) {
        if (pieces_[index].waits()) {
            layOut(index);
            busy = shaped = true;
        }
    }
    if (shaped) {
        matchScripts();
        place();
    }
}

void FieldLayout::layOutWhileIdle(qint64 budget)
{
    const qint64 before = work_.shaped;
    layOutSome(budget);
    work_.shapedWhileIdle += work_.shaped - before;
    work_.shaped = before;
}

void FieldLayout::warmUp() const
{
    // Latin, Cyrillic, Arabic, Hebrew, a mark, a tab, and an emoji of each
    // way the emoji font draws them: a face, one with a skin tone, a flag,
    // a family, a keycap. Each new emoji's picture is decoded as it first
    // shows; these only bring in the code and the tables all of them need.
    // Not Chinese, whose font alone would hold more memory than the rest together.
    const QStringList emoji = {QStringLiteral("😀"), QStringLiteral("👋🏿"), QStringLiteral("🇺🇳"),
                               QStringLiteral("👩‍👩‍👦"), QStringLiteral("1\uFE0F\u20E3")};
    QTextLayout layout(QStringLiteral("Aжع\u05D0e\u0301\t") + emoji.join(QString()), font_);
    layout.setTextOption(lineOption());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QString &character : emoji)
        clusterShapes_.of(character);
    QImage image(64, 32, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    layout.draw(&painter, QPointF());
    work_.shapedWhileIdle += layout.text().size();
}

bool FieldLayout::waitsLeftOf(qreal x) const
{
    return std::any_of(pieces_.begin(), pieces_.end(),
                       [x](const Piece &piece) { return !piece.shaped() && !piece.stands && piece.x < x; });
}
