#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// A field shows controls, line or paragraph separators and the object
// replacement character as spaces, so that no font draws a box for them; its
// character and word steps are taken over the text as shown.
constexpr char16_t shownUnit(char16_t unit)
{
    return (unit < 0x20 && unit != u'\t') || unit == 0x2028 || unit == 0x2029 || unit == 0xFFFC ? u' ' : unit;
}

QString shown(QStringView text);

// The code point that starts at `position`, and the one that ends there; a
// surrogate half without its partner as itself.
char32_t codePointAt(QStringView text, int position);
char32_t codePointEndingAt(QStringView text, int position);
// The position after the code point that starts at `position`, and before
// the one that ends there.
int afterCodePoint(QStringView text, int position);
int beforeCodePoint(QStringView text, int position);

// The boundaries of the character (grapheme cluster of the text as shown)
// after or before `position`, found by looking only at the text near it.
int nextCharacter(QStringView text, int position);
int previousCharacter(QStringView text, int position);

// True where characters break at `position` (inside the text) whatever comes
// before: before a unit that stands alone, after another or after a combining
// mark, or before an emoji that no joiner and no prepended mark holds to the
// character before it. No rule of grapheme clusters carries anything over such
// a break, and it is told from the units beside it alone.
bool breaksCharacters(QStringView text, int position);

// The boundaries between characters strictly between `from` and `to`, in
// order, found in one pass.
QList<int> characterBoundaries(QStringView text, int from, int to);

// The last boundary between characters at or before `position`.
int wholeCharacterStart(QStringView text, int position);
