// A piece of the field's line that holds colour emoji alone, laid out from each emoji's shape.
#include "FieldLayout.h"

#include "LineCharacters.h"

#include <algorithm>

using namespace lineCharacters;

// A piece of colour emoji alone, laid out from their shapes: true where it
// is one. In a line that runs left to right only, and not with pre-edit
// text, which is laid out with the characters around it.
bool FieldLayout::layOutFromShapes(int index)
{
    Piece &piece = pieces_[index];
    if (whole_ || bidiCut_ || piece.tab || (!preedit_.isEmpty() && index == preeditPiece()))
        return false;
    if (!piece.length || !mayBeColour(codePointAt(text_, piece.start)))
        return false;
    std::vector<ShapedCharacter> characters;
    std::vector<int> starts;
    bool asksLine = false;
    if (!findEmoji(piece, characters, starts) || !shapeEmoji(piece, characters, starts, asksLine)
        || !shapeBeside(piece, asksLine))
        return false;
    takeShapes(piece, std::move(characters), asksLine);
    piece.ink = inkOfShapes(piece, starts);
    return true;
}

// The piece's emoji, where each starts and what is already known of its
// shape: false where one is not an emoji alone, or is known not to be
// drawn in colour.
bool FieldLayout::findEmoji(const Piece &piece, std::vector<ShapedCharacter> &characters,
                            std::vector<int> &starts) const
{
    const int end = piece.start + piece.length;
    // The toolkit's cursor steps, which a piece's ends always are: inside
    // a run of flags, found from the piece's start as from the run's.
    const QList<int> steps = [&] {
        const int known = insideFlags(text_, piece.start) ? piece.start : 0;
        QList<int> found = characterBoundaries(QStringView(text_).sliced(known), piece.start - known, end - known);
        for (int &step : found)
            step += known;
        return found;
    }();
    auto step = steps.begin();
    for (int at = piece.start; at < end;) {
        // Nothing but an emoji is shaped alone to find out whether it is drawn in colour.
        const char32_t code = codePointAt(text_, at);
        if (!mayBeColour(code))
            return false;
        ShapedCharacter character;
        character.stepAtStart = at == piece.start || (step != steps.end() && *step == at);
        while (step != steps.end() && *step <= at)
            ++step;
        const int next = emojiEnd(piece, at, steps, step, character);
        if (next < 0)
            return false;
        // What is known of it: a character known not to be drawn in colour
        // spares shaping those of the piece that are not known yet.
        character.shape = clusterShapes_.known(QStringView(text_).sliced(at, next - at));
        if (character.shape && !inColour(*character.shape))
            return false;
        characters.push_back(std::move(character));
        starts.push_back(at);
        at = next;
    }
    return true;
}

// Where the emoji at `at` ends, past the toolkit's steps inside it, which
// `character` notes: -1 where they fall where no piece drawn from shapes
// could answer as the toolkit's line does.
int FieldLayout::emojiEnd(const Piece &piece, int at, const QList<int> &steps, QList<int>::const_iterator &step,
                          ShapedCharacter &character) const
{
    const int end = piece.start + piece.length;
    const char32_t code = codePointAt(text_, at);
    // Each glyph of a flag is two letters, paired from the first of a run
    // of them (no piece starts inside one): where the toolkit's steps
    // pair them otherwise, a step falls inside the glyph.
    int next = 0;
    if (isRegionalIndicator(code)) {
        next = at + 2 < end && isRegionalIndicator(codePointAt(text_, at + 2)) ? at + 4 : at + 2;
        if (flagGlyphEnd(text_, at) != next) // a letter drawn alone: the font pairs the next one on
            return -1;
    } else {
        next = step != steps.end() ? *step : end;
        if (text_[next - 1] == QChar(0x200D)) // a sequence the toolkit's steps part
            return -1;
    }
    // Over such a glyph, the toolkit's line answers a point as described
    // in xToCursor() only in a run of no script, of emoji alone.
    for (; step != steps.end() && *step < next; ++step) {
        if (character.stepInside || !isRegionalIndicator(code) || *step != at + 2
            || runScript(text_, piece.start) != QChar::Script_Common)
            return -1;
        character.stepInside = 2;
    }
    return next;
}

// The emoji not known yet shaped: false where one is not drawn in colour.
// `asksLine` where one is drawn as several glyphs.
bool FieldLayout::shapeEmoji(const Piece &piece, std::vector<ShapedCharacter> &characters,
                             const std::vector<int> &starts, bool &asksLine) const
{
    const int end = piece.start + piece.length;
    for (std::size_t index = 0; index < characters.size(); ++index) {
        ShapedCharacter &character = characters[index];
        const int at = starts[index], next = index + 1 < starts.size() ? starts[index + 1] : end;
        if (!character.shape)
            character.shape = clusterShapes_.of(QStringView(text_).sliced(at, next - at));
        if (!inColour(*character.shape))
            return false;
        asksLine |= character.shape->colourSequence;
    }
    return true;
}

// The characters beside the piece, as their fonts shape them: a flag's
// letters paired from the first. False where one keeps the piece from being
// drawn from shapes; `asksLine` where one is drawn as several glyphs.
bool FieldLayout::shapeBeside(Piece &piece, bool &asksLine) const
{
    const int end = piece.start + piece.length;
    int leadLength = piece.leadLength;
    // Where the piece starts inside a run of flag letters, a whole flag
    // leads it (the run is cut only between two).
    if (leadLength && insideFlags(text_, piece.start)) {
        leadLength = 4;
    } else if (leadLength && isRegionalIndicator(codePointEndingAt(text_, piece.start))) {
        constexpr int mostLetters = 64; // so far back, not looked at further
        const int letters = flagLettersBefore(text_, piece.start, mostLetters);
        if (letters == mostLetters)
            return false;
        leadLength = letters % 2 ? 2 : 4;
    }
    if (piece.contextLength && isRegionalIndicator(codePointAt(text_, end)) && !insideFlags(text_, end))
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
    return true;
}

// The piece drawn from its emoji's shapes from now on: as wide as their
// advances, as tall as the tallest.
void FieldLayout::takeShapes(Piece &piece, std::vector<ShapedCharacter> &&characters, bool asksLine)
{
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
}

// A colour picture's reach comes with its shape; the rest is measured.
TextInk::Extent FieldLayout::inkOfShapes(const Piece &piece, const std::vector<int> &starts) const
{
    TextInk::Extent ink;
    for (std::size_t index = 0; index < starts.size(); ++index) {
        const ClusterShapes::Shape &shape = *piece.shapes[index].shape;
        const QStringView raw = QStringView(raw_).sliced(starts[index], shape.length);
        const bool asShaped = raw == QStringView(text_).sliced(starts[index], shape.length);
        ink.unite(shape.ink && asShaped ? *shape.ink : ink_.of(raw));
    }
    return ink;
}
