// The field's line laid out in pieces, so that an edit or a paint touches only what changed or shows.
#include "FieldLayout.h"

#include "CharacterCount.h"
#include "ShownText.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QImage>
#include <QLibraryInfo>
#include <QPainter>
#include <QPalette>

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>

namespace {

// About this many units to a piece: few enough that a piece lays out in a
// fraction of a millisecond (a few colour emoji take a millisecond each),
// many enough that the longest text has some hundreds of pieces.
constexpr int pieceUnits = 64;

// A change longer than this is shaped only where it shows, the rest later.
constexpr int lazyUnits = 512;

// A run of emoji at least this long is a piece, or pieces, of its own.
constexpr int emojiRunUnits = 16;

// The toolkit's line puts a tab stop every 80 pixels from its start, and
// takes a tab to the next stop at least 41/64 pixel on.
constexpr qreal tabStop = 80;
constexpr qreal tabNearest = 40.0 / 64;

// How each piece is laid out: its direction from its text, as the toolkit's
// line finds it, and spaces at its end measured.
QTextOption lineOption()
{
    QTextOption option;
    option.setTextDirection(Qt::LayoutDirectionAuto);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    return option;
}

bool isEmoji(char32_t code)
{
    return u_hasBinaryProperty(UChar32(code), UCHAR_EXTENDED_PICTOGRAPHIC);
}

bool isRegionalIndicator(char32_t code)
{
    return code >= 0x1F1E6 && code <= 0x1F1FF;
}

// What an emoji's font may draw in colour: a pictograph, or a flag's letters.
bool mayBeColour(char32_t code)
{
    return isEmoji(code) || isRegionalIndicator(code);
}

// A character drawn from its kept shape in a piece of colour emoji.
bool inColour(const ClusterShapes::Shape &shape)
{
    return shape.colour || shape.colourSequence;
}

// The number of flag letters that end at `position`, up to `most`.
int flagLettersBefore(QStringView text, int position, int most)
{
    int letters = 0;
    for (int at = position; at >= 2 && letters < most && isRegionalIndicator(codePointEndingAt(text, at)); at -= 2)
        ++letters;
    return letters;
}

// A unit of an emoji, told from its code point's block: its pictograph, a
// skin tone, a flag's letter, a joiner, the selector that asks for its
// picture, a keycap's frame, a tag. Beyond the Basic Multilingual Plane,
// every symbol of the emoji blocks is taken as one, whether or not it is.
inline bool partOfEmoji(QStringView text, int position)
{
    const char16_t unit = text[position].unicode();
    if (QChar::isSurrogate(unit)) {
        const char32_t code = QChar::isLowSurrogate(unit) ? codePointEndingAt(text, position + 1) : codePointAt(text, position);
        return (code >= 0x1F000 && code < 0x20000) || (code >= 0xE0020 && code <= 0xE007F);
    }
    // Of the Basic Multilingual Plane, only two signs of Latin-1, the
    // symbols from the punctuation to the arrows, four CJK signs and the selector.
    if (unit < 0x2000)
        return unit == 0xA9 || unit == 0xAE;
    if (unit >= 0x2C00)
        return unit == 0x3030 || unit == 0x303D || unit == 0x3297 || unit == 0x3299 || unit == 0xFE0F;
    return unit == 0x200D || unit == 0x20E3 || isEmoji(unit);
}

// True where a run of emoji at least emojiRunUnits long starts or ends at
// `position` (`starts` telling which), at a break between characters that
// nothing is shaped across: an emoji after a character that stands alone
// (not after a mark, whose glyph of no width the toolkit's line may answer a
// point with), or after an emoji, a character that nothing holds to it.
bool emojiEdge(QStringView text, int position, bool starts)
{
    const auto runHolds = [&](int from, int step) {
        int units = 0;
        for (int at = from; at >= 0 && at < text.size() && units < emojiRunUnits && partOfEmoji(text, at); at += step)
            ++units;
        return units >= emojiRunUnits;
    };
    if (starts)
        return standsAlone(text[position - 1].unicode()) && breaksCharacters(text, position) && runHolds(position, 1);
    return standsAlone(text[position].unicode()) && runHolds(position - 1, -1);
}

// The best place for a piece to end: after a space, before a character that stands alone.
bool endsWord(QStringView text, int position)
{
    return text[position - 1] == u' ' && text[position] != u' ' && standsAlone(text[position].unicode());
}

// A letter that runs right to left, whatever stands around it.
bool isStrongRightToLeft(char32_t code)
{
    if (code < 0x0590)
        return false;
    const QChar::Direction direction = QChar::direction(code);
    return direction == QChar::DirR || direction == QChar::DirAL;
}

// A letter or digit that runs right to left: it starts a run of its own
// direction, which ends the run of a script before it.
bool isRightToLeft(char32_t code)
{
    if (code < 0x0590) // before Hebrew, nothing does
        return false;
    switch (QChar::direction(code)) {
    case QChar::DirR: case QChar::DirAL: case QChar::DirAN: return true;
    default: return false;
    }
}

// What in text[from, to) bears on how the line may be cut into pieces.
FieldLayout::Units unitsOf(QStringView text, int from, int to)
{
    FieldLayout::Units units;
    int brackets = 0; // apart from the rest, which keeps the loop over most text tight
    for (int i = from; i < to; ++i) {
        char32_t code = text[i].unicode();
        if (code < 0x0590 && code != u'\t') { // up to Hebrew, only the ASCII brackets bear on the cut
            brackets += code == u'(' || code == u')' || code == u'[' || code == u']' || code == u'{' || code == u'}';
            continue;
        }
        if (code == u'\t') {
            ++units.tabs;
            if (i + 1 < text.size() && text[i + 1] != u'\t') {
                const char32_t next = codePointAt(text, i + 1);
                units.tabsBeforeOther += QChar::direction(next) != QChar::DirL;
                units.tabsBeforeNonRightToLeft += !isStrongRightToLeft(next);
            }
            continue;
        }
        if (QChar::isHighSurrogate(code) && i + 1 < to && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (isRightToLeft(code))
            ++units.rightToLeft;
        switch (QChar::direction(code)) {
        // Embeddings, overrides and isolates: the direction of everything
        // they hold depends on where they start and end.
        case QChar::DirLRE: case QChar::DirRLE: case QChar::DirLRO: case QChar::DirRLO: case QChar::DirPDF:
        case QChar::DirLRI: case QChar::DirRLI: case QChar::DirFSI: case QChar::DirPDI:
            ++units.whole;
            break;
        default:
            break;
        }
        // Every bracket that pairs is of the Basic Multilingual Plane.
        if (code <= 0xFFFF && u_getIntPropertyValue(UChar32(code), UCHAR_BIDI_PAIRED_BRACKET_TYPE) != U_BPT_NONE)
            ++units.brackets;
    }
    units.brackets += brackets;
    return units;
}

// True where the character of `length` units at `at` joins the letter after
// it, as Arabic letters join: laid out without that letter it would take
// another form.
bool joinsNext(QStringView text, int at, int length)
{
    const auto joining = [&](int position) {
        return UJoiningType(u_getIntPropertyValue(UChar32(codePointAt(text, position)), UCHAR_JOINING_TYPE));
    };
    const UJoiningType own = joining(at);
    if (own != U_JT_DUAL_JOINING && own != U_JT_LEFT_JOINING && own != U_JT_JOIN_CAUSING)
        return false;
    for (int next = at + length; next < text.size(); next = afterCodePoint(text, next)) {
        const UJoiningType after = joining(next);
        if (after != U_JT_TRANSPARENT)
            return after == U_JT_DUAL_JOINING || after == U_JT_RIGHT_JOINING || after == U_JT_JOIN_CAUSING;
    }
    return false;
}

// Characters of no script of their own go with the run of a script around them.
bool joinsAnyScript(QChar::Script script)
{
    return script == QChar::Script_Common || script == QChar::Script_Inherited;
}

// The script the toolkit's line gives the run that holds `position`: that of
// the nearest character before it with a script of its own, or where there
// is none, of the first after it.
QChar::Script runScript(QStringView text, int position)
{
    QChar::Script script = QChar::Script_Common;
    for (int at = position; at > 0 && joinsAnyScript(script) && !isRightToLeft(codePointEndingAt(text, at));
         at = beforeCodePoint(text, at))
        script = QChar::script(codePointEndingAt(text, at));
    for (int at = position; at < text.size() && joinsAnyScript(script);
         at = afterCodePoint(text, at))
        script = QChar::script(codePointAt(text, at));
    return script;
}

// The script the toolkit's line gives the start of a text: that of its first
// character with a script of its own.
QChar::Script firstScript(QStringView text)
{
    for (int at = 0; at < text.size(); at = afterCodePoint(text, at)) {
        const QChar::Script script = QChar::script(codePointAt(text, at));
        if (!joinsAnyScript(script))
            return script;
    }
    return QChar::Script_Common;
}

// The item of the toolkit's line that holds `position`: the run of one script
// and one direction, the characters of no script after it included, up to a
// tab, cut every 4096 units from where the run starts.
std::pair<int, int> itemAround(QStringView text, int position)
{
    constexpr int itemUnits = 4096;
    const int length = int(text.size());
    const QChar::Script script = runScript(text, position);
    const auto ownScript = [&](char32_t code) {
        const QChar::Script of = QChar::script(code);
        return (joinsAnyScript(of) || of == script) && !isRightToLeft(code) && code != u'\t';
    };
    // The run starts after the last character of another script, and after
    // the characters of no script that go with that one.
    int start = position;
    while (start > 0 && ownScript(codePointEndingAt(text, start)))
        start = beforeCodePoint(text, start);
    if (start > 0)
        while (start < position && joinsAnyScript(QChar::script(codePointAt(text, start))))
            start = afterCodePoint(text, start);
    int end = position;
    while (end < length && ownScript(codePointAt(text, end)))
        end = afterCodePoint(text, end);
    const int cut = start + (position - start) / itemUnits * itemUnits;
    return {cut, std::min(end, cut + itemUnits)};
}

} // namespace

FieldLayout::FieldLayout()
{
    layOutAll();
}

FieldLayout::~FieldLayout() = default;

void FieldLayout::setFont(const QFont &font)
{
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
    // What changed: the text between the common start and the common end,
    // never splitting a surrogate pair. Finding them is the one pass over the
    // whole text, a comparison at the speed of memory.
    const int oldLength = int(raw_.size()), newLength = int(text.size());
    const int shorter = std::min(oldLength, newLength);
    int prefix = int(std::mismatch(raw_.begin(), raw_.begin() + shorter, text.begin()).first - raw_.begin());
    if (prefix == oldLength && prefix == newLength)
        return;
    if (prefix > 0 && text[prefix - 1].isHighSurrogate())
        --prefix;
    int suffix = int(std::mismatch(raw_.rbegin(), raw_.rbegin() + (shorter - prefix), text.rbegin()).first
                     - raw_.rbegin());
    if (suffix > 0 && text[newLength - suffix].isLowSurrogate())
        --suffix;
    const int oldEnd = oldLength - suffix;
    const QStringView added = QStringView(text).sliced(prefix, newLength - suffix - prefix);
    try {
        // Counted from the unit before the change, whose neighbour changed,
        // to the first unit after it, which stands the same in both texts.
        const int from = std::max(prefix - 1, 0), newEnd = newLength - suffix;
        units_ += unitsOf(text, from, std::min(newEnd + 1, newLength));
        units_ -= unitsOf(raw_, from, std::min(oldEnd + 1, oldLength));
        text_.replace(prefix, oldEnd - prefix, shown(added));
        raw_ = text;
        // Paired again in one pass over the text: a bracket typed anywhere
        // may pair with one far away.
        brackets_ = units_.rightToLeft > 0 && units_.brackets > 0 ? BracketPairs(text_) : BracketPairs();
        if (whole_ || wantsWhole() || !preedit_.isEmpty())
            layOutAll(prefix, newEnd);
        else if (bidiCut_ != (units_.rightToLeft > 0) || rightToLeft_ != runsRightToLeft())
            cutAgain(prefix, oldEnd, newEnd);
        else
            relayOut(prefix, oldEnd, newLength - oldLength);
    } catch (...) {
        // Out of memory halfway: start again from an empty line, which the
        // field's own recovery then fills with the text it had.
        raw_ = text_ = QString();
        units_ = Units();
        brackets_ = BracketPairs();
        layOutAll();
        throw;
    }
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
    // Where the change pairs brackets anew, a pair may now hold a place the
    // line was cut: near the change (a bracket that closes one opened far
    // before), or after it (a bracket that now closes none lets a later one
    // close another). Those pieces are cut again with the changed ones.
    if (bidiCut_ && !brackets_.empty()) {
        for (int index = 1; index <= first; ++index)
            if (brackets_.parts(pieces_[index].start)) {
                first = index - 1;
                break;
            }
        for (int index = int(pieces_.size()) - 1; index > last; --index)
            if (brackets_.parts(pieces_[index].start + delta)) {
                last = index;
                break;
            }
    }
    std::vector<Piece> pieces = cut(pieces_[first].start, pieces_[last].start + pieces_[last].length + delta);
    const int count = int(pieces.size());
    for (auto after = pieces_.begin() + last + 1; after != pieces_.end(); ++after)
        after->start += delta;
    retire(pieces_.begin() + first, pieces_.begin() + last + 1);
    pieces_.erase(pieces_.begin() + first, pieces_.begin() + last + 1);
    pieces_.insert(pieces_.begin() + first, std::make_move_iterator(pieces.begin()),
                   std::make_move_iterator(pieces.end()));
    layOutNowOrLater(first, first + count, from, oldEnd + delta);
    // Far from the change, a piece led by another script is laid out again
    // once it shows: a letter typed before a long run of emoji leads them all.
    matchScripts(first, first + count);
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
    retire(pieces_.begin(), pieces_.end());
    pieces_ = whole_ ? std::vector<Piece>(1) : cut(0, int(text_.size()));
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
// shaped once they show or while the field is idle.
void FieldLayout::cutAgain(int from, int oldEnd, int newEnd)
{
    std::vector<Piece> old = std::move(pieces_);
    const bool wasRightToLeft = rightToLeft_;
    // Where a position of the old text stood: as its piece's layout placed
    // it, else that far through the piece.
    const auto stood = [&](int position) {
        const auto after = std::upper_bound(old.begin(), old.end(), position,
                                            [](int at, const Piece &piece) { return at < piece.start; });
        const std::size_t index = std::max<std::ptrdiff_t>(after - old.begin() - 1, 0);
        const Piece &piece = old[index];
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
        return piece.x + piece.width * (wasRightToLeft ? 1 - within : within);
    };
    const auto oldPosition = [&](int position) { return position >= newEnd ? position - newEnd + oldEnd : position; };
    bidiCut_ = units_.rightToLeft > 0;
    rightToLeft_ = runsRightToLeft();
    pieces_ = cut(0, int(text_.size()));
    // The pieces the change falls in, and those laid out with a character of it.
    const int touchedFrom = from > 0 ? previousCharacter(raw_, from) : 0;
    const int touchedTo = newEnd < text_.size() ? nextCharacter(raw_, newEnd) : newEnd;
    int nowFrom = int(pieces_.size()), nowTo = 0;
    for (int index = 0; index < int(pieces_.size()); ++index) {
        Piece &piece = pieces_[index];
        const int end = piece.start + piece.length;
        if (end >= touchedFrom && piece.start <= touchedTo) {
            layOut(index);
            nowFrom = std::min(nowFrom, index);
            nowTo = index + 1;
            continue;
        }
        leaveForLater(index);
        if (!piece.tab)
            piece.width = std::abs(stood(oldPosition(end)) - stood(oldPosition(piece.start)));
        piece.stands = true;
    }
    retire(old.begin(), old.end());
    matchScripts(nowFrom, nowTo);
    place();
}

// Kept for the field's idle time where many: a few are freed at once.
void FieldLayout::retire(std::vector<Piece>::iterator from, std::vector<Piece>::iterator to)
{
    constexpr std::ptrdiff_t fewPieces = 16;
    if (to - from < fewPieces)
        return;
    retired_.insert(retired_.end(), std::make_move_iterator(from), std::make_move_iterator(to));
}

// Pieces cut anew, shaped at once but for those that hold only a long run of
// new text: the text that was there before keeps where it showed. The piece
// that holds the pre-edit text is always shaped, since the input method asks
// where it is.
void FieldLayout::layOutNowOrLater(int from, int to, int newFrom, int newTo)
{
    const bool lazy = !whole_ && newTo - newFrom > lazyUnits;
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
    return retired_.empty() && std::none_of(pieces_.begin(), pieces_.end(), [](const Piece &piece) { return piece.waits(); });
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
    qreal covered = before;
    for (int index = at - 1; index >= 0; --index) {
        if (covered >= reach && (!tabs || pieces_[index + 1].tab))
            break;
        covered += shape(index);
    }
    covered = after;
    for (int index = at + 1; index < int(pieces_.size()) && covered < reach; ++index)
        covered += shape(index);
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
    bool busy = !retired_.empty();
    retired_.clear();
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
    // Latin, Cyrillic, Arabic, Hebrew, a mark, a tab, and emoji: a face, one
    // with a skin tone, a flag, a family, a keycap. Not Chinese, whose font
    // alone would hold more memory than the rest together.
    const QStringList emoji = {QStringLiteral("😀"), QStringLiteral("👍🏽"), QStringLiteral("🇷🇺"),
                               QStringLiteral("👨‍👩‍👧"), QStringLiteral("1\uFE0F\u20E3")};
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

// A tab is a piece of its own, whose width comes from where it stands.
std::vector<FieldLayout::Piece> FieldLayout::cut(int from, int to) const
{
    const bool bidiCut = units_.rightToLeft > 0;
    bool emojiCut = false; // only a text with emoji is looked at for their runs
    for (int at = from; at < to && !bidiCut && !emojiCut; ++at)
        emojiCut = partOfEmoji(text_, at);
    std::vector<Piece> pieces;
    for (int start = from;;) {
        // The first place after a word at least pieceUnits on; where no word
        // ends within the next pieceUnits, the first place between characters.
        int end = start + 1, betweenCharacters = -1;
        if (start < to && text_[start] != u'\t') {
            if (!emojiCut && end < std::min(to, start + pieceUnits)) { // short of pieceUnits only a tab ends it
                const int reach = std::min(to, start + pieceUnits);
                const qsizetype tab = QStringView(text_).sliced(end, reach - end).indexOf(u'\t');
                end = tab < 0 ? reach : end + int(tab);
            }
            bool afterEmoji = partOfEmoji(text_, start);
            for (; end < to && text_[end] != u'\t'; ++end) {
                if (emojiCut) { // where a long run of emoji starts or ends, to be drawn from kept shapes
                    const bool emoji = partOfEmoji(text_, end);
                    const bool edge = emoji != afterEmoji && emojiEdge(text_, end, emoji);
                    afterEmoji = emoji;
                    if (edge)
                        break;
                }
                if (end < start + pieceUnits)
                    continue;
                // A pair of brackets takes its direction from all it holds.
                if (bidiCut && brackets_.parts(end))
                    continue;
                if (rightToLeft_) {
                    // A line that runs right to left is cut before a letter
                    // that does, after a space: both sides of the cut then
                    // stand at the line's own level, and the pieces follow
                    // each other from the right. No such letter stands alone
                    // (most join, or take marks), so nowhere else.
                    if (text_[end - 1] == u' ' && isStrongRightToLeft(codePointAt(text_, end)))
                        break;
                    continue;
                }
                if (bidiCut && QChar::direction(codePointAt(text_, end)) != QChar::DirL)
                    continue;
                if (endsWord(text_, end))
                    break;
                // Else between two characters that nothing shapes together:
                // the window font forms no ligature, a mark is placed on its
                // own letter, and nothing joins an emoji no joiner holds.
                if (betweenCharacters < 0 && breaksCharacters(text_, end))
                    betweenCharacters = end;
                if (betweenCharacters >= 0 && end >= start + 2 * pieceUnits) {
                    end = betweenCharacters;
                    break;
                }
            }
        }
        end = std::min(end, to);
        Piece piece;
        piece.start = start;
        piece.length = end - start;
        piece.tab = !whole_ && piece.length == 1 && text_[start] == u'\t';
        pieces.push_back(std::move(piece));
        if (end >= to)
            return pieces;
        start = end;
    }
}

// Laid out whole: where the text or the pre-edit text asks for it; where the
// line holds text that runs right to left and more brackets open at once than
// are paired, or a bracket in the pre-edit text, which might pair with one
// in another piece; where it holds such text and a tab, which ends a segment,
// but where every tab is followed by a letter that runs the line's way,
// which starts the next piece as any other piece starts (a neutral after the
// tab would take its direction from beyond it), and stands outside every
// pair of brackets;
// where the line runs right to left and has pre-edit text; and where the
// pre-edit text follows a tab, whose piece holds nothing else, or holds a tab,
// which would be as wide as its piece's tab stops make it.
// Else text that runs against the line stands within a piece: each piece
// starts with a letter that runs the line's way, so that every run's direction
// and every neutral's is found within the piece, as within the whole line.
bool FieldLayout::wantsWhole() const
{
    const bool rightToLeft = units_.rightToLeft + preeditUnits_.rightToLeft > 0;
    return units_.whole + preeditUnits_.whole > 0
        || (rightToLeft && (!brackets_.complete() || preeditUnits_.brackets > 0
                            || (units_.tabs > 0
                                && ((runsRightToLeft() ? units_.tabsBeforeNonRightToLeft : units_.tabsBeforeOther) > 0
                                    || brackets_.holdTab()))))
        || preeditUnits_.rightToLeft > 0 || (!preedit_.isEmpty() && runsRightToLeft())
        || (!preedit_.isEmpty() && preeditPosition_ > 0 && preeditPosition_ <= text_.size()
            && text_[preeditPosition_ - 1] == u'\t')
        || preeditUnits_.tabs > 0;
}

// The line's direction, from its first letter that has one, as the toolkit's line finds it.
bool FieldLayout::runsRightToLeft() const
{
    for (int at = 0; at < text_.size(); at = afterCodePoint(text_, at)) {
        switch (QChar::direction(codePointAt(text_, at))) {
        case QChar::DirL: return false;
        case QChar::DirR: case QChar::DirAL: return true;
        default: break;
        }
    }
    return false;
}

// What a piece needs before it is shaped: the characters laid out with it,
// and its script.
void FieldLayout::describe(Piece &piece) const
{
    const int end = piece.start + piece.length;
    // The characters before and after the piece, whole: what of them reaches
    // into the piece's stretch is drawn with it, and the kerning between the
    // piece's last character and the next is kept (a letter and its marks
    // may be drawn as one glyph, kerned as that glyph).
    piece.leadLength = !whole_ && piece.start > 0 ? piece.start - previousCharacter(raw_, piece.start) : 0;
    piece.contextLength = !whole_ && end < text_.size() ? nextCharacter(raw_, end) - end : 0;
    placePrefix(piece);
    piece.ownScript = firstScript(
        QStringView(text_).sliced(piece.start - piece.leadLength, piece.leadLength + piece.length + piece.contextLength));
}

// Led by a letter of the script the line gives the run, where the piece
// would take another (see matchScripts()), and a zero width space after it,
// which keeps what follows from joining it.
void FieldLayout::placePrefix(Piece &piece)
{
    piece.prefix = piece.prefixScript == QChar::Script_Common ? 0 : int(QChar::requiresSurrogates(piece.prefixSample)) + 2;
    piece.lead = piece.prefix + piece.leadLength;
}

// A piece to be shaped when it comes into view or the field is idle; until
// then as wide as its units at the font's average width, and without ink
// (measuring a colour emoji's decodes its picture).
void FieldLayout::leaveForLater(int index)
{
    Piece &piece = pieces_[index];
    piece.stale = piece.stands = false;
    piece.layout.reset();
    piece.shapes.clear();
    piece.leadShape.reset();
    piece.contextShape.reset();
    piece.asksLine = false;
    piece.line.reset();
    if (piece.tab) { // as wide as the line places it, laid out once shaped
        piece.lead = piece.prefix = 0;
        piece.tabWidth = -1;
        piece.ink = TextInk::Extent();
        return;
    }
    describe(piece);
    piece.ink = TextInk::Extent();
    piece.leadX = 0;
    piece.width = piece.length * averageWidth_;
}

void FieldLayout::layOut(int index)
{
    Piece &piece = pieces_[index];
    piece.stale = piece.stands = false;
    piece.shapes.clear();
    piece.leadShape.reset();
    piece.contextShape.reset();
    piece.asksLine = false;
    piece.line.reset();
    if (piece.tab) { // laid out once the line has placed it: layOutTab()
        if (!piece.layout)
            piece.layout = std::make_unique<QTextLayout>();
        piece.lead = piece.prefix = 0;
        piece.leadX = 0;
        piece.tabWidth = -1;
        piece.ink = TextInk::Extent();
        return;
    }
    describe(piece);
    if (layOutFromShapes(index))
        return;
    layOutLine(piece, !preedit_.isEmpty() && index == preeditPiece());
    // Measured on the text as given, controls and all, as the toolkit's
    // field measures it to centre the line.
    piece.ink = ink_.of(QStringView(raw_).sliced(piece.start, piece.length));
}

// The piece's own line: its text, with what is laid out before and after it.
void FieldLayout::layOutLine(Piece &piece, bool preedit) const
{
    QString text;
    if (piece.prefix)
        text = QString::fromUcs4(&piece.prefixSample, 1) + QChar(0x200B);
    text += QStringView(text_).sliced(piece.start - piece.leadLength,
                                      piece.leadLength + piece.length + piece.contextLength);
    // The character after the piece joined to what follows it, as in the
    // line, so that what of it reaches into the piece has its form there.
    if (piece.contextLength && joinsNext(text_, piece.start + piece.length, piece.contextLength))
        text += QChar(0x200D);
    if (!piece.layout) {
        piece.layout = std::make_unique<QTextLayout>();
        piece.layout->setCacheEnabled(true);
    }
    QTextLayout &layout = *piece.layout;
    layout.setFont(font_);
    layout.setText(text);
    QTextOption option = lineOption();
    option.setTextDirection(rightToLeft_ ? Qt::RightToLeft : Qt::LeftToRight); // the line's, not the piece's
    layout.setTextOption(option);
    QList<QTextLayout::FormatRange> formats;
    if (preedit) {
        layout.setPreeditArea(preeditPosition_ - piece.start + piece.lead, preedit_);
        for (QTextLayout::FormatRange format : preeditFormats_) {
            format.start += piece.lead - piece.start; // no pre-edit text comes before its own piece
            formats.append(format);
        }
    } else {
        layout.setPreeditArea(-1, QString());
    }
    layout.setFormats(formats);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    work_.shaped += text.size() + (preedit ? preedit_.size() : 0);
    const int length = piece.length + (preedit ? int(preedit_.size()) : 0);
    // Its own stretch: from where the characters before it end to where the
    // one after it starts, from the right where the line runs right to left.
    // (What the last glyph reaches past its advance is the whole line's: see place().)
    const qreal leadEnd = piece.lead ? line.cursorToX(piece.lead) : rightToLeft_ ? line.horizontalAdvance() : 0;
    const qreal contextStart = piece.contextLength ? line.cursorToX(piece.lead + length)
                               : rightToLeft_     ? 0
                                                  : line.naturalTextWidth();
    piece.leadX = rightToLeft_ ? contextStart : leadEnd;
    piece.width = rightToLeft_ ? leadEnd - contextStart : contextStart - leadEnd;
}

// The piece as its own line lays it out: itself, unless it is drawn from
// shapes and asks its line.
const FieldLayout::Piece &FieldLayout::asLine(int index) const
{
    const Piece &piece = pieces_[index];
    if (piece.layout || !piece.asksLine)
        return piece;
    if (!piece.line) {
        auto line = std::make_unique<Piece>();
        line->start = piece.start;
        line->length = piece.length;
        line->leadLength = piece.leadLength;
        line->contextLength = piece.contextLength;
        line->prefixScript = piece.prefixScript;
        line->prefixSample = piece.prefixSample;
        line->ownScript = piece.ownScript;
        placePrefix(*line);
        layOutLine(*line, false); // no piece with pre-edit text is drawn from shapes
        piece.line = std::move(line);
    }
    // Where the piece stands, which an edit before it moves.
    piece.line->start = piece.start;
    piece.line->x = piece.x;
    return *piece.line;
}

// True where a line position falls inside a character a piece drawn from
// shapes draws: its own or one beside it.
bool FieldLayout::splitsCharacter(int index, int position) const
{
    const Piece &piece = pieces_[index];
    int at = lineStart(index);
    if (piece.leadShape && position > at - piece.leadShape->length && position < at)
        return true;
    for (const ShapedCharacter &character : piece.shapes) {
        if (position > at && position < at + character.shape->length)
            return true;
        at += character.shape->length;
    }
    return piece.contextShape && position > at && position < at + piece.contextShape->length;
}

// A piece of colour emoji alone, laid out from their shapes: true where it
// is one. In a line that runs left to right only, and not with pre-edit
// text, which is laid out with the characters around it.
bool FieldLayout::layOutFromShapes(int index)
{
    Piece &piece = pieces_[index];
    if (whole_ || bidiCut_ || piece.tab || (!preedit_.isEmpty() && index == preeditPiece()))
        return false;
    const int end = piece.start + piece.length;
    if (!piece.length || !mayBeColour(codePointAt(text_, piece.start)))
        return false;
    // The toolkit's cursor steps, which a piece's ends always are.
    const QList<int> steps = characterBoundaries(text_, piece.start, end);
    auto step = steps.begin();
    std::vector<ShapedCharacter> characters;
    std::vector<int> starts;
    for (int at = piece.start; at < end;) {
        // Nothing but an emoji is shaped alone to find out whether it is drawn in colour.
        const char32_t code = codePointAt(text_, at);
        if (!mayBeColour(code))
            return false;
        ShapedCharacter character;
        character.stepAtStart = at == piece.start || (step != steps.end() && *step == at);
        while (step != steps.end() && *step <= at)
            ++step;
        // Each glyph of a flag is two letters, paired from the first of a run
        // of them (no piece starts inside one): where the toolkit's steps
        // pair them otherwise, a step falls inside the glyph.
        int next = 0;
        if (isRegionalIndicator(code)) {
            next = at + 2 < end && isRegionalIndicator(codePointAt(text_, at + 2)) ? at + 4 : at + 2;
        } else {
            next = step != steps.end() ? *step : end;
            if (text_[next - 1] == QChar(0x200D)) // a sequence the toolkit's steps part
                return false;
        }
        // Over such a glyph, the toolkit's line answers a point as described
        // in xToCursor() only in a run of no script, of emoji alone.
        for (; step != steps.end() && *step < next; ++step) {
            if (character.stepInside || !isRegionalIndicator(code) || *step != at + 2
                || runScript(text_, piece.start) != QChar::Script_Common)
                return false;
            character.stepInside = 2;
        }
        // What is known of it: a character known not to be drawn in colour
        // spares shaping those of the piece that are not known yet.
        character.shape = clusterShapes_.known(QStringView(text_).sliced(at, next - at));
        if (character.shape && !inColour(*character.shape))
            return false;
        characters.push_back(std::move(character));
        starts.push_back(at);
        at = next;
    }
    bool asksLine = false;
    for (std::size_t index = 0; index < characters.size(); ++index) {
        ShapedCharacter &character = characters[index];
        const int at = starts[index], next = index + 1 < starts.size() ? starts[index + 1] : end;
        if (!character.shape)
            character.shape = clusterShapes_.of(QStringView(text_).sliced(at, next - at));
        if (!inColour(*character.shape))
            return false;
        asksLine |= character.shape->colourSequence;
    }
    // The characters beside it, as their fonts shape them: a flag's letters paired from the first.
    int leadLength = piece.leadLength;
    if (leadLength && isRegionalIndicator(codePointEndingAt(text_, piece.start))) {
        const int letters = flagLettersBefore(text_, piece.start, 64);
        if (letters == 64)
            return false;
        leadLength = letters % 2 ? 2 : 4;
    }
    if (piece.contextLength && isRegionalIndicator(codePointAt(text_, end)))
        return false;
    const auto beside = [&](int from, int length) -> std::shared_ptr<const ClusterShapes::Shape> {
        if (!length || text_[from] == u'\t') // a tab draws nothing
            return nullptr;
        return clusterShapes_.of(QStringView(text_).sliced(from, length));
    };
    piece.leadShape = beside(piece.start - leadLength, leadLength);
    piece.contextShape = beside(end, piece.contextLength);
    // A character of several glyphs beside it, as an emoji with a mark from
    // another font, may end in glyphs of no width, over which the toolkit
    // answers a point with a position inside that character: such a piece
    // asks its line where points land, or where another character stands,
    // is laid out as usual.
    for (const auto &shape : {piece.leadShape, piece.contextShape}) {
        if (!shape || shape->colour)
            continue;
        if (shape->colourSequence)
            asksLine = true;
        else if (!shape->oneGlyph())
            return false;
    }
    // Nothing is laid out before it: no letter gives it a script, which
    // changes nothing of an emoji.
    piece.prefix = 0;
    piece.lead = piece.leadLength;
    piece.leadX = 0;
    piece.width = piece.ascent = piece.descent = 0;
    for (const ShapedCharacter &character : characters) {
        piece.width += character.shape->advance;
        piece.ascent = std::max(piece.ascent, character.shape->ascent);
        piece.descent = std::max(piece.descent, character.shape->descent);
    }
    piece.shapes = std::move(characters);
    piece.asksLine = asksLine;
    work_.shaped += piece.length;
    piece.layout.reset();
    piece.ink = ink_.of(QStringView(raw_).sliced(piece.start, piece.length));
    return true;
}

// Lays out again each piece whose own text would be given another script
// than the line gives the run it starts in: that of the last character before
// it with a script of its own, or at the start of the line, of the first one.
// Those shaped outside pieces [nowFrom, nowTo) are left stale, to be laid out
// again once they show.
void FieldLayout::matchScripts(int nowFrom, int nowTo)
{
    if (whole_)
        return;
    const QStringView text(text_);
    const int length = int(text.size());
    char32_t first = 0, last = 0;
    QChar::Script firstOf = QChar::Script_Common, lastOf = QChar::Script_Common;
    for (int at = 0; at < length && firstOf == QChar::Script_Common; at += QChar::requiresSurrogates(first) ? 2 : 1) {
        first = codePointAt(text, at);
        firstOf = joinsAnyScript(QChar::script(first)) ? QChar::Script_Common : QChar::script(first);
    }
    // Each piece looks back from where it starts to the nearest character
    // that bears on its run, no further than the last piece looked: a step
    // or two in most text, never more than one pass over the line.
    int firstRightToLeft = length;
    for (int at = 0; units_.rightToLeft > 0 && at < length; at = afterCodePoint(text, at))
        if (isRightToLeft(codePointAt(text, at))) {
            firstRightToLeft = at;
            break;
        }
    int looked = 0;
    for (int index = 0; index < int(pieces_.size()); ++index) {
        Piece &piece = pieces_[index];
        const int from = piece.start - (piece.lead - piece.prefix);
        for (int at = from; at > looked;) {
            const char32_t code = codePointEndingAt(text, at);
            at -= QChar::requiresSurrogates(code) ? 2 : 1;
            if (at >= firstRightToLeft && isRightToLeft(code)) { // what follows takes the script after it
                lastOf = QChar::Script_Common;
                break;
            }
            if (!joinsAnyScript(QChar::script(code))) {
                last = code;
                lastOf = QChar::script(code);
                break;
            }
        }
        looked = std::max(looked, from);
        const bool afterRightToLeft = firstRightToLeft < looked;
        if (piece.tab) // a tab draws nothing of its own
            continue;
        const QChar::Script line = lastOf != QChar::Script_Common ? lastOf
                                   : afterRightToLeft        ? piece.ownScript
                                                             : firstOf;
        const char32_t sample = lastOf != QChar::Script_Common ? last : first;
        // A letter that runs right to left would start a run of its own: none then.
        const bool leftToRight = QChar::direction(sample) == QChar::DirL;
        const QChar::Script wanted = piece.ownScript == line || !leftToRight ? QChar::Script_Common : line;
        if (wanted != piece.prefixScript) {
            piece.prefixScript = wanted;
            piece.prefixSample = sample;
            const bool later = index < nowFrom || index >= nowTo;
            if (piece.shaped() && later) // what leads it in its layout stays until it is laid out again
                piece.stale = true;
            else if (piece.shaped())
                layOut(index);
            else // what else describes it is the same whatever leads it
                placePrefix(piece);
        }
    }
}

// A tab's piece laid out with its tab as wide as the line makes it and the
// character after it, which it draws what reaches into the tab's stretch of;
// the piece before it draws what of its own reaches there.
void FieldLayout::layOutTab(Piece &piece)
{
    QTextLayout &layout = *piece.layout;
    const int end = piece.start + 1;
    const int contextLength = end < text_.size() ? nextCharacter(raw_, end) - end : 0;
    layout.setFont(font_);
    layout.setText(text_.mid(piece.start, 1 + contextLength));
    QTextOption option = lineOption();
    if (rightToLeft_) // stops counted from the right, as the line's are
        option.setTextDirection(Qt::RightToLeft);
    option.setTabs({QTextOption::Tab(piece.width, QTextOption::LeftTab)});
    layout.setTextOption(option);
    layout.setPreeditArea(-1, QString());
    layout.setFormats({});
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    work_.shaped += layout.text().size();
    // Its stretch starts where the character after it ends, right to left.
    piece.leadX = rightToLeft_ ? line.cursorToX(1) : 0;
    piece.tabWidth = piece.width;
}

void FieldLayout::place()
{
    qreal x = 0;
    ascent_ = descent_ = 0;
    TextInk::Extent ink = preeditInk_;
    for (Piece &piece : pieces_) {
        piece.x = x;
        if (piece.tab) { // on to the next tab stop, as the toolkit's line goes
            piece.width = (std::floor(x / tabStop) + 1) * tabStop - x;
            if (piece.width <= tabNearest) // too near: on to the stop after it
                piece.width += tabStop;
            if (piece.layout && piece.width != piece.tabWidth)
                layOutTab(piece);
        }
        x += piece.width;
        if (piece.layout) {
            const QTextLine line = piece.layout->lineAt(0);
            ascent_ = std::max(ascent_, line.ascent());
            descent_ = std::max(descent_, line.descent());
        } else if (piece.shaped()) {
            ascent_ = std::max(ascent_, piece.ascent);
            descent_ = std::max(descent_, piece.descent);
        }
        ink.unite(piece.ink);
    }
    width_ = x;
    if (rightToLeft_) { // the first piece at the right end
        for (Piece &piece : pieces_)
            piece.x = x - piece.x - piece.width;
        // The line's last glyph, which ends the last piece, can reach past
        // its advance: the line is as much wider, at its right end.
        if (!pieces_.empty() && pieces_.back().layout && !pieces_.back().tab) {
            const QTextLine line = pieces_.back().layout->lineAt(0);
            width_ += line.naturalTextWidth() - line.horizontalAdvance();
        }
    }
    inkHeight_ = ink.covers() ? ink.bottom - ink.top : 0;
}

int FieldLayout::pieceAtPosition(int position) const
{
    const auto after = std::upper_bound(pieces_.begin(), pieces_.end(), position,
                                        [](int at, const Piece &piece) { return at < piece.start; });
    return std::max(0, int(after - pieces_.begin()) - 1);
}

int FieldLayout::pieceAtX(qreal x) const
{
    // Where x falls on the edge between two pieces, the one left of it, as
    // the toolkit's line answers there with the run left of the point.
    if (rightToLeft_) { // the first piece from the right whose left edge is before x
        const auto at = std::partition_point(pieces_.begin(), pieces_.end(), [x](const Piece &piece) { return piece.x >= x; });
        return std::min(int(at - pieces_.begin()), int(pieces_.size()) - 1);
    }
    const auto after = std::lower_bound(pieces_.begin(), pieces_.end(), x,
                                        [](const Piece &piece, qreal at) { return piece.x < at; });
    return std::max(0, int(after - pieces_.begin()) - 1);
}

// The pre-edit text belongs to the piece it ends, so that the piece before a
// boundary is laid out with what really follows it.
int FieldLayout::preeditPiece() const
{
    return whole_ || preeditPosition_ <= 0 ? 0 : pieceAtPosition(preeditPosition_ - 1);
}

int FieldLayout::lineStart(int piece) const
{
    const bool afterPreedit = !preedit_.isEmpty() && piece > preeditPiece();
    return pieces_[piece].start + (afterPreedit ? int(preedit_.size()) : 0);
}

int FieldLayout::lineLength(int piece) const
{
    const bool holdsPreedit = !preedit_.isEmpty() && piece == preeditPiece();
    return pieces_[piece].length + (holdsPreedit ? int(preedit_.size()) : 0);
}

// Line positions run ahead of text positions after the pre-edit text, so the
// piece at the text position is the line position's or one after it.
int FieldLayout::pieceAtLinePosition(int position) const
{
    int piece = pieceAtPosition(position);
    while (piece > 0 && lineStart(piece) > position)
        --piece;
    return piece;
}

qreal FieldLayout::cursorToX(int position) const
{
    const int piece = pieceAtLinePosition(position);
    const int local = std::clamp(position - lineStart(piece), 0, lineLength(piece));
    const Piece &at = pieces_[piece];
    if (at.tab) // after it at its far end, its left end where the line runs right to left
        return at.x + ((local > 0) != rightToLeft_ ? at.width : 0);
    if (!at.shaped())
        return at.x + at.width * (rightToLeft_ ? at.length - local : local) / std::max(at.length, 1);
    if (!at.layout && !(at.asksLine && splitsCharacter(piece, position))) {
        // From its characters' shapes. A position that is no cursor step
        // stands where the next step does, as in the toolkit's line; a step
        // inside a glyph, that far into it.
        qreal x = at.x;
        int from = 0;
        for (const ShapedCharacter &character : at.shapes) {
            const ClusterShapes::Shape &shape = *character.shape;
            if (character.stepAtStart && local <= from)
                return x;
            if (character.stepInside && local <= from + character.stepInside)
                return x + shape.advance * character.stepInside / shape.length;
            x += shape.advance;
            from += shape.length;
        }
        return x;
    }
    const Piece &line = asLine(piece);
    return line.x + line.layout->lineAt(0).cursorToX(line.lead + local) - line.leadX;
}

int FieldLayout::xToCursor(qreal x, QTextLine::CursorPosition how) const
{
    const int piece = pieceAtX(x);
    const Piece &at = asLine(piece);
    if (at.tab) {
        // Past half its width from where it starts (its right end where the
        // line runs right to left), after it, as the toolkit's line halves
        // it: in whole 64ths of a pixel from its left end, the middle one to
        // its right half.
        const qint64 local = qint64(std::trunc((x - at.x) * 64));
        const qint64 half = std::llround(at.width * 64) / 2;
        return lineStart(piece) + int(how == QTextLine::CursorBetweenCharacters && (local >= half) != rightToLeft_);
    }
    if (!at.shaped()) {
        const qreal across = std::clamp((x - at.x) / std::max(at.width, qreal(1)), 0.0, 1.0);
        // A piece that stands where it stood is known only at its ends: the
        // nearer one, which stays where it is once the piece is shaped.
        if (at.stands)
            return lineStart(piece) + ((across > 0.5) != rightToLeft_ ? at.length : 0);
        const int local = int(std::lround((rightToLeft_ ? 1 - across : across) * at.length));
        return lineStart(piece) + wholeCharacterStart(text_, at.start + local) - at.start;
    }
    if (!at.layout) {
        // From its characters' shapes, as the toolkit's line answers over
        // a glyph, at its resolution of a 64th of a pixel: up to the glyph's
        // middle, the first cursor step not before the glyph; past it, the
        // step after that one.
        std::vector<int> steps;
        for (int position = 0; const ShapedCharacter &character : at.shapes) {
            if (character.stepAtStart)
                steps.push_back(position);
            if (character.stepInside)
                steps.push_back(position + character.stepInside);
            position += character.shape->length;
        }
        steps.push_back(at.length);
        const qreal local = std::trunc((x - at.x) * 64);
        qreal from = 0;
        int position = 0;
        for (const ShapedCharacter &character : at.shapes) {
            const qreal width = character.shape->advance * 64;
            if (local <= from + width) {
                auto step = std::lower_bound(steps.begin(), steps.end(), position);
                if (how == QTextLine::CursorBetweenCharacters && 2 * (local - from) > width && step + 1 != steps.end())
                    ++step;
                return lineStart(piece) + *step;
            }
            from += width;
            position += character.shape->length;
        }
        return lineStart(piece) + at.length;
    }
    const QTextLayout &layout = *at.layout;
    const QTextLine line = layout.lineAt(0);
    const qreal local = x - at.x + at.leadX;
    const int length = lineLength(piece);
    const int laidOut = at.length + at.contextLength; // the piece and the character after it
    // Past a joiner laid out after that, its end.
    int position = std::min(line.xToCursor(local, how) - at.lead, length + at.contextLength);
    const bool holdsPreedit = !preedit_.isEmpty() && piece == preeditPiece();
    if (position == laidOut && position > length && !holdsPreedit) {
        // Over some characters of several glyphs the toolkit answers the end
        // of the item they stand in, here the end of the character laid out
        // after the piece: the whole line's item, which goes on past it, it is.
        int under = 0;
        const auto reached = [&](int next) {
            return rightToLeft_ ? line.cursorToX(next) >= local : line.cursorToX(next) <= local;
        };
        for (int next = layout.nextCursorPosition(at.lead); next < at.lead + length && reached(next);
             next = layout.nextCursorPosition(next))
            under = next - at.lead;
        return lineStart(piece) + itemAround(text_, at.start + under).second - at.start;
    }
    const bool afterPreedit = !preedit_.isEmpty() && piece == preeditPiece() + 1;
    if (position >= length && position <= laidOut) {
        // On the character laid out after the piece for kerning: the piece's end.
        position = length;
    } else if (position < 0 && position >= -at.leadLength && !afterPreedit) {
        // Past glyphs of no width that end the character before it, as
        // an emoji's mark from another font, the toolkit answers the
        // first of them, as the piece's own line does.
        return lineStart(piece) + position;
    } else if (position < 0 || position > length) {
        // Over a mark at a piece's end the toolkit can answer a position past
        // its line, far from the point: the piece's nearest position it is.
        const auto distance = [&](int from) { return std::abs(line.cursorToX(at.lead + from) - local); };
        position = 0;
        for (int next = layout.nextCursorPosition(at.lead) - at.lead; next <= length && next > position;
             next = layout.nextCursorPosition(at.lead + next) - at.lead)
            if (distance(next) < distance(position))
                position = next;
    }
    return lineStart(piece) + position;
}

// Each piece's line drawn with its baseline on the whole line's.
QPointF FieldLayout::pieceOrigin(const Piece &piece, QPointF origin) const
{
    return origin + QPointF(piece.x - piece.leadX, ascent_ - piece.layout->lineAt(0).ascent());
}

void FieldLayout::draw(QPainter *painter, QPointF origin, const QRect &clip, int selectionStart, int selectionEnd,
                       const QPalette &palette) const
{
    const bool selection = selectionStart < selectionEnd;
    if (whole_) {
        QList<QTextLayout::FormatRange> selections;
        if (selection) {
            QTextCharFormat selected;
            selected.setForeground(palette.brush(QPalette::HighlightedText));
            selected.setBackground(palette.brush(QPalette::Highlight));
            selections.append({selectionStart, selectionEnd - selectionStart, selected});
        }
        pieces_.front().layout->draw(painter, pieceOrigin(pieces_.front(), origin), selections, clip);
        work_.drawn += lineLength(0);
        return;
    }
    int first = pieceAtX(clip.left() - origin.x()), last = pieceAtX(clip.right() + 1 - origin.x());
    if (rightToLeft_)
        std::swap(first, last);
    // Where the selection shows, the toolkit's line draws all of its text
    // within the line's height, what of a glyph reaches past it cut off.
    bool selectionShows = false;
    QRect selectionBand;
    if (selection && !bidiCut_) {
        // One band the height of the whole line, however tall each piece's own line is.
        // Widened to whole pixels, as the toolkit widens its own.
        const qreal left = origin.x() + cursorToX(selectionStart), right = origin.x() + cursorToX(selectionEnd);
        const QRectF band = QRectF(left, origin.y(), right - left, ascent_ + descent_).intersected(QRectF(clip));
        selectionBand = band.toAlignedRect();
        painter->fillRect(selectionBand, palette.brush(QPalette::Highlight));
        selectionShows = !band.isEmpty();
    } else if (selection) {
        for (int index = first; index <= last; ++index)
            selectionShows |= drawSelectionBands(painter, origin, clip, index, selectionStart, selectionEnd, palette);
    }
    const QRectF lineRect(clip.left(), origin.y(), clip.width(), ascent_ + descent_);
    QTextCharFormat selected;
    selected.setForeground(palette.brush(QPalette::HighlightedText));
    for (int index = first; index <= last; ++index) {
        const Piece &piece = pieces_[index];
        if (!piece.shaped())
            continue;
        // Neighbouring pieces share the pixel column a boundary falls in out
        // between them, so that no pixel is drawn twice; each draws what of
        // the characters beside it reaches into its own columns.
        // The pieces at the ends draw into the margins too, what of their
        // outer glyphs reaches there; the first one unless a letter is laid
        // out before it to give it its run's script.
        // Where the selection starts or ends inside a character of several
        // glyphs, what of it is selected only its line knows.
        const bool byLine = piece.layout || (piece.asksLine && selection
                                             && (splitsCharacter(index, selectionStart) || splitsCharacter(index, selectionEnd)));
        const Piece &drawn = byLine ? asLine(index) : piece;
        // Before a tab, which draws nothing, up to the tab's far end.
        const bool beforeTab = index + 1 < int(pieces_.size()) && pieces_[index + 1].tab;
        const Piece &until = beforeTab ? pieces_[index + 1] : piece;
        const bool opensLine = index == 0 && drawn.lead == 0;
        const bool closesLine = index + 1 + int(beforeTab) == int(pieces_.size());
        const bool leftmost = rightToLeft_ ? closesLine : opensLine, rightmost = rightToLeft_ ? opensLine : closesLine;
        const int left = leftmost ? clip.left() : int(std::lround(origin.x() + (rightToLeft_ ? until.x : piece.x)));
        const int right = rightmost ? clip.right() + 1
                                    : int(std::lround(origin.x() + (rightToLeft_ ? piece.x + piece.width : until.x + until.width)));
        const QRect pieceClip = QRect(left, clip.top(), right - left, clip.height()).intersected(clip);
        if (pieceClip.isEmpty())
            continue;
        if (!byLine) {
            painter->save();
            painter->setClipRect(pieceClip, Qt::IntersectClip);
            if (selectionShows)
                painter->setClipRect(lineRect, Qt::IntersectClip);
            drawFromShapes(painter, origin, pieceClip, index, selectionStart, selectionEnd, selectionBand, palette);
            painter->restore();
            work_.drawn += lineLength(index);
            continue;
        }
        // Selected as the line is, the characters beside the piece included,
        // as what of them reaches into the piece is drawn with it.
        QList<QTextLayout::FormatRange> selections;
        const int laidOutFrom = lineStart(index) - drawn.lead;
        const int laidOut = int(drawn.layout->text().size()) + lineLength(index) - drawn.length;
        const int start = std::max(selectionStart - laidOutFrom, 0);
        const int end = std::min(selectionEnd - laidOutFrom, laidOut);
        if (selection && start < end)
            selections.append({start, end - start, selected});
        painter->save();
        painter->setClipRect(pieceClip, Qt::IntersectClip);
        if (selectionShows)
            painter->setClipRect(lineRect, Qt::IntersectClip);
        drawn.layout->draw(painter, pieceOrigin(drawn, origin), selections, pieceClip);
        painter->restore();
        work_.drawn += lineLength(index);
    }
}

// A piece of colour emoji drawn from their shapes, with what of the
// characters beside it reaches into `clip`.
void FieldLayout::drawFromShapes(QPainter *painter, QPointF origin, const QRect &clip, int index, int selectionStart,
                                 int selectionEnd, const QRect &selectionBand, const QPalette &palette) const
{
    const Piece &piece = pieces_[index];
    const qreal baseline = origin.y() + ascent_;
    const qreal reach = ascent_ + descent_; // the farthest a glyph may reach past its own stretch
    const auto drawGlyphs = [&](const ClusterShapes::Shape &shape, qreal x) {
        for (const QGlyphRun &glyphs : shape.glyphs)
            painter->drawGlyphRun(QPointF(x, baseline), glyphs);
    };
    const auto drawAt = [&](const ClusterShapes::Shape &shape, qreal x, int position) {
        if (x + shape.advance + reach < clip.left() || x - reach > clip.right() + 1)
            return;
        if (!shape.colour && position >= selectionStart && position < selectionEnd) {
            // A character beside the piece, selected. The toolkit's line
            // draws all of its glyph in the selection's colour; from 6.8 on,
            // only what lies in the selection's band, the rest in the pen's.
            static const bool bandOnly = QLibraryInfo::version() >= QVersionNumber(6, 8);
            const QPen pen = painter->pen();
            painter->save();
            if (bandOnly)
                painter->setClipRect(selectionBand, Qt::IntersectClip);
            painter->setPen(QPen(palette.brush(QPalette::HighlightedText), 0));
            drawGlyphs(shape, x);
            painter->restore();
            if (!bandOnly)
                return;
            painter->save();
            painter->setClipRegion(QRegion(clip).subtracted(selectionBand), Qt::IntersectClip);
            painter->setPen(pen);
            drawGlyphs(shape, x);
            painter->restore();
            return;
        }
        drawGlyphs(shape, x);
    };
    qreal x = origin.x() + piece.x;
    int position = lineStart(index);
    if (piece.leadShape)
        drawAt(*piece.leadShape, x - piece.leadShape->advance, position - piece.leadShape->length);
    for (const ShapedCharacter &character : piece.shapes) {
        drawAt(*character.shape, x, position);
        x += character.shape->advance;
        position += character.shape->length;
    }
    if (piece.contextShape)
        drawAt(*piece.contextShape, x, position);
}

// Where text running right to left is selected in part, the selection shows
// in several bands: the columns the piece's own line would fill, found by
// drawing its selection in one row of pixels, each filled the height of the
// whole line. True where a band shows in `clip`.
bool FieldLayout::drawSelectionBands(QPainter *painter, QPointF origin, const QRect &clip, int index,
                                     int selectionStart, int selectionEnd, const QPalette &palette) const
{
    const Piece &piece = pieces_[index];
    if (!piece.layout)
        return false;
    const int start = std::max(selectionStart - lineStart(index), 0);
    const int end = std::min(selectionEnd - lineStart(index), lineLength(index));
    if (start >= end)
        return false;
    const QPointF at = pieceOrigin(piece, origin);
    // Only the columns the clip holds, however long the piece.
    const int pieceLeft = int(std::floor(origin.x() + piece.x)) - 1;
    const int left = std::max(pieceLeft, clip.left() - 1);
    const int width = std::min(pieceLeft + int(std::ceil(piece.width)) + 3, clip.right() + 2) - left;
    if (width <= 0)
        return false;
    QImage row(width, 1, QImage::Format_ARGB32_Premultiplied);
    // At the resolution of the device the piece is drawn on.
    row.setDotsPerMeterX(int(std::lround(painter->device()->logicalDpiX() / 0.0254)));
    row.setDotsPerMeterY(int(std::lround(painter->device()->logicalDpiY() / 0.0254)));
    row.fill(Qt::transparent);
    {
        // The text unselected drawn in no colour, the selected in the band's own.
        QPainter rowPainter(&row);
        rowPainter.setPen(QPen(Qt::transparent));
        QTextCharFormat band;
        band.setBackground(Qt::black);
        band.setForeground(Qt::black);
        const QTextLine line = piece.layout->lineAt(0);
        piece.layout->draw(&rowPainter, QPointF(at.x() - left, -line.height() / 2), {{piece.lead + start, end - start, band}});
        work_.drawn += lineLength(index);
    }
    const QRect height = QRectF(0, origin.y(), 1, ascent_ + descent_).toAlignedRect();
    const auto filled = [&](int column) { return column < width && qAlpha(row.pixel(column, 0)) > 0; };
    bool shows = false;
    for (int column = 0; column < width;) {
        if (!filled(column)) {
            ++column;
            continue;
        }
        const int from = column;
        while (filled(column))
            ++column;
        const QRect bandRect = QRect(left + from, height.top(), column - from, height.height()).intersected(clip);
        painter->fillRect(bandRect, palette.brush(QPalette::Highlight));
        shows |= !bandRect.isEmpty();
    }
    return shows;
}

// The toolkit's cursor inverts a band as far above and below the baseline as
// the field's font and the fonts of the item it stands in reach: the whole
// line's item, which may go on over several pieces, not the piece's.
void FieldLayout::drawCursor(QPainter *painter, QPointF origin, int position, int width) const
{
    // Laid out whole, or with text that runs right to left, whose cursor
    // has a mark for its direction, the piece's own line draws it; with
    // pre-edit text, the line of the piece that holds it, whose end is the
    // start of a piece drawn from shapes after it.
    const bool ownLine = whole_ || bidiCut_ || !preedit_.isEmpty() || text_.isEmpty();
    int index = pieceAtLinePosition(position);
    if (ownLine && index > 0 && !pieces_[index].shapes.empty())
        --index;
    const Piece &piece = pieces_[index];
    if (!piece.shaped())
        return;
    const int local = std::clamp(position - lineStart(index), 0, lineLength(index));
    if (ownLine) {
        if (!piece.layout)
            return;
        const QTextLayout *drawn = piece.layout.get();
        // The toolkit marks the cursor's direction wherever the line holds
        // text that runs right to left, so in a piece without any too: drawn
        // by its text laid out again with a mark that runs right to left
        // after all of it, which has no width and moves nothing before it.
        std::unique_ptr<QTextLayout> marked;
        if (bidiCut_ && unitsOf(drawn->text(), 0, int(drawn->text().size())).rightToLeft == 0) {
            marked = std::make_unique<QTextLayout>(drawn->text() + QChar(0x200F), font_);
            marked->setTextOption(drawn->textOption());
            marked->setPreeditArea(drawn->preeditAreaPosition(), drawn->preeditAreaText());
            marked->setFormats(drawn->formats());
            marked->beginLayout();
            marked->createLine();
            marked->endLayout();
            work_.shaped += marked->text().size();
            drawn = marked.get();
        }
        const QTextLine line = drawn->lineAt(0);
        const QPointF at = pieceOrigin(piece, origin) + QPointF(0, descent_ - line.descent());
        drawn->drawCursor(painter, at, piece.lead + local, width);
        return;
    }
    const QFontMetricsF metrics(font_);
    qreal ascent = metrics.ascent(), descent = metrics.descent();
    // Where no font of the line reaches past the field's own, neither does
    // any of the item's: no need to look for them.
    const bool taller = ascent_ > ascent || descent_ > descent;
    const auto [start, end] = taller ? itemAround(text_, std::min(position, int(text_.size()) - 1)) : std::pair(0, 0);
    for (int at = pieceAtPosition(start); at < int(pieces_.size()) && pieces_[at].start < end; ++at) {
        const Piece &over = pieces_[at];
        if (!over.shaped() || over.tab)
            continue;
        const int from = std::max(start, over.start), to = std::min(end, over.start + over.length);
        if (from >= to)
            continue;
        if (!over.layout) {
            int shapeStart = over.start;
            for (const ShapedCharacter &character : over.shapes) {
                const ClusterShapes::Shape &shape = *character.shape;
                if (shapeStart < to && shapeStart + shape.length > from) {
                    ascent = std::max(ascent, shape.fontAscent);
                    descent = std::max(descent, shape.fontDescent);
                }
                shapeStart += shape.length;
            }
            continue;
        }
        for (const QGlyphRun &run : over.layout->glyphRuns(over.lead + from - over.start, to - from)) {
            ascent = std::max(ascent, run.rawFont().ascent());
            descent = std::max(descent, run.rawFont().descent());
        }
    }
    const qreal baseline = origin.y() + ascent_;
    painter->save();
    painter->setCompositionMode(QPainter::RasterOp_NotDestination);
    painter->fillRect(QRectF(origin.x() + cursorToX(position), baseline - ascent, width, ascent + descent),
                      painter->pen().brush());
    painter->restore();
}
