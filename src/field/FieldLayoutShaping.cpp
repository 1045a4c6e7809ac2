// How each piece of the field's line is shaped and placed.
#include "FieldLayout.h"

#include "LineCharacters.h"

#include <QGlyphRun>

#include <algorithm>
#include <cmath>

using namespace lineCharacters;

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
    piece.layout.reset();
    forgetShapes(piece);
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

// What a piece drawn from shapes kept, and what says it waits: gone once
// it is laid out again or left for later.
void FieldLayout::forgetShapes(Piece &piece)
{
    piece.stale = piece.stands = false;
    piece.shapes.clear();
    piece.leadShape.reset();
    piece.contextShape.reset();
    piece.asksLine = false;
    piece.line.reset();
}

void FieldLayout::layOut(int index)
{
    Piece &piece = pieces_[index];
    forgetShapes(piece);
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
        constexpr int mostLetters = 64; // so far back, not looked at further
        const int letters = flagLettersBefore(text_, piece.start, mostLetters);
        if (letters == mostLetters)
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
    // A colour picture's reach comes with its shape; the rest is measured.
    piece.ink = TextInk::Extent();
    for (std::size_t index = 0; index < starts.size(); ++index) {
        const ClusterShapes::Shape &shape = *piece.shapes[index].shape;
        const QStringView raw = QStringView(raw_).sliced(starts[index], shape.length);
        const bool asShaped = raw == QStringView(text_).sliced(starts[index], shape.length);
        piece.ink.unite(shape.ink && asShaped ? *shape.ink : ink_.of(raw));
    }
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
