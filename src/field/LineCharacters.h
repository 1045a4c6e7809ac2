#pragma once

// What the characters of the field's line are, as far as where the line may
// be cut into pieces and how each piece is shaped depend on them.
#include "ClusterShapes.h"
#include "FieldLayout.h"
#include "IsolateSpans.h"
#include "ShownText.h"

#include <QChar>
#include <QStringView>
#include <QTextOption>

#include <unicode/uchar.h>

#include <cmath>
#include <utility>

namespace lineCharacters {

// The toolkit places glyphs and answers points in whole 64ths of a pixel.
inline constexpr qreal subpixels = 64;

// About this many units to a piece: few enough that a piece lays out in a
// fraction of a millisecond (a few colour emoji take a millisecond each),
// many enough that the longest text has some hundreds of pieces.
inline constexpr int pieceUnits = 64;

// About this many units to a piece of a run of emoji: a few, as the first
// time each is shaped and drawn, its picture is decoded (a fraction of a
// millisecond each time), so that shaping what shows shapes little more.
inline constexpr int emojiPieceUnits = 16;

// A run against the line's direction at least this long is pieces of its own.
inline constexpr int longRunUnits = 256;

// A change longer than this is shaped only where it shows, the rest later.
inline constexpr int lazyUnits = 512;

// So is a change that holds more units of emoji than this: the first time
// each is shaped and drawn, its picture is decoded.
inline constexpr int lazyEmojiUnits = 64;

// A run of emoji at least this long is a piece, or pieces, of its own.
inline constexpr int emojiRunUnits = 16;

// The toolkit's line puts a tab stop every 80 pixels from its start, and
// takes a tab to the next stop at least 41 subpixels on.
inline constexpr qreal tabStop = 80;
inline constexpr qreal tabNearest = 40.0 / subpixels;

// The width of a tab that starts `x` from where its line starts.
inline qreal tabWidthAt(qreal x)
{
    const qreal width = (std::floor(x / tabStop) + 1) * tabStop - x;
    return width <= tabNearest ? width + tabStop : width; // too near: on to the stop after it
}

// How each piece is laid out: its direction from its text, as the toolkit's
// line finds it, and spaces at its end measured.
QTextOption lineOption();

bool isEmoji(char32_t code);

bool isRegionalIndicator(char32_t code);

// What an emoji's font may draw in colour: a pictograph, or a flag's letters.
bool mayBeColour(char32_t code);

// A character drawn from its kept shape in a piece of colour emoji.
bool inColour(const ClusterShapes::Shape &shape);

// The number of flag letters that end at `position`, up to `most`.
int flagLettersBefore(QStringView text, int position, int most);

// True where `position` falls inside a run of flag letters, one before it and one after.
bool insideFlags(QStringView text, int position);

// True where a run of flag letters starts at `position`.
bool startsFlags(QStringView text, int position);

// True where the two letters at `position` make a flag the standard
// recommends, which the emoji font draws as one glyph.
bool makesFlag(QStringView text, int position);

// Where the glyph that the emoji font draws from the flag letter at
// `position` ends, a glyph ending there: the font pairs the letters that
// make flags, from the first on, then any two left beside each other into
// a glyph of an unknown flag; a letter left alone is drawn alone, and
// the next one may then pair with the letter after it.
int flagGlyphEnd(QStringView text, int position);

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
bool emojiEdge(QStringView text, int position, bool starts);

// The best place for a piece to end: after a space, before a character that stands alone.
bool endsWord(QStringView text, int position);

// A letter that runs right to left, whatever stands around it.
bool isStrongRightToLeft(char32_t code);

// A letter or digit that runs right to left: it starts a run of its own
// direction, which ends the run of a script before it.
bool isRightToLeft(char32_t code);

// What in text[from, to) bears on how the line may be cut into pieces.
FieldLayout::Units unitsOf(QStringView text, int from, int to);

// True where the character of `length` units at `at` joins the letter after
// it, as Arabic letters join: laid out without that letter it would take
// another form.
bool joinsNext(QStringView text, int at, int length);

// Characters of no script of their own go with the run of a script around them.
bool joinsAnyScript(QChar::Script script);

// So do, in the toolkit's line, characters of no script it knows (a half of
// a surrogate pair alone, one its tables have not met): they go on in the
// item around them, whatever its script.
bool joinsAnyItem(QChar::Script script);

// The script the toolkit's line gives the run that holds `position`: that of
// the nearest character before it with a script of its own that the toolkit
// knows, or where there is none, of the first after it.
QChar::Script runScript(QStringView text, int position);

// The script the toolkit's line gives the start of a text: that of its first
// character with a script of its own.
QChar::Script firstScript(QStringView text);

// The item of the toolkit's line that holds `position`: the run of one script
// and one direction, the characters of no script after it included, up to a
// tab or an isolate's edge, cut every 4096 units from where the run starts.
std::pair<int, int> itemAround(QStringView text, int position, const IsolateSpans &isolates);

// The same for the character that starts at `position`: a letter of another
// script than the characters before it starts an item of its own.
std::pair<int, int> itemOfCharacter(QStringView text, int position, const IsolateSpans &isolates);

} // namespace lineCharacters
