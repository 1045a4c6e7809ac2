#pragma once

#include <cstddef>
#include <string_view>

// The number of characters a reader sees in the text: its extended grapheme
// clusters, so that a letter with combining marks, an emoji with a skin tone or
// a flag each count one; and CR LF counts two, as the two characters it is in
// the Windows code page the program's texts come from.
std::ptrdiff_t countCharacters(std::u16string_view text);

// True for a UTF-16 unit that is a whole code point and forms a character on
// its own whatever stands beside it (a break falls before and after it).
constexpr bool standsAlone(char16_t unit)
{
    return unit < 0x0300                              // Basic Latin to spacing modifiers
        || (unit >= 0x0370 && unit < 0x0483)          // Greek, Cyrillic letters
        || (unit >= 0x048A && unit < 0x0530)          // Cyrillic and its supplement
        || (unit >= 0x2010 && unit < 0x2028)          // dashes, quotes, bullets
        || (unit >= 0x2030 && unit < 0x205F)          // per mille, guillemets
        || (unit >= 0x20A0 && unit < 0x20C1)          // currency signs
        || (unit >= 0x2100 && unit < 0x2150)          // letterlike symbols (№, ™)
        || (unit >= 0x3400 && unit < 0x4DC0)          // CJK extension A
        || (unit >= 0x4E00 && unit < 0xA000);         // CJK unified ideographs
}

// True for a unit that stands alone or is a punctuation mark or symbol of
// Chinese and Japanese text (the ideographic comma and full stop, brackets,
// the fullwidth forms): the count takes a break between two such units as
// certain too, so that Chinese prose needs no break iterator.
constexpr bool countsAlone(char16_t unit)
{
    return standsAlone(unit)
        || (unit >= 0x3000 && unit < 0x302A)          // CJK symbols and punctuation, before the tone marks
        || (unit >= 0xFF01 && unit < 0xFF61);         // fullwidth forms
}

// True for a combining mark of the Latin, Greek and Cyrillic letters: it joins
// the character before it, and a break always follows it before a unit that
// stands alone.
constexpr bool isCombiningMark(char16_t unit)
{
    return (unit >= 0x0300 && unit < 0x0370) || (unit >= 0x0483 && unit < 0x048A);
}

// True for a unit that stands alone and is a control: nothing joins it, not
// even a combining mark after it.
constexpr bool isControl(char16_t unit)
{
    return unit < 0x0020 || (unit >= 0x007F && unit < 0x00A0) || unit == 0x00AD;
}

// The length of the longest start of the text that holds at most `room` units
// and ends between two characters: what of a text fits into that room without
// splitting a character.
std::ptrdiff_t wholeCharactersFitting(std::u16string_view text, std::ptrdiff_t room);

// The first place after `position` that lies between two characters, or the
// text's end: where a step to the right over one whole character lands.
std::ptrdiff_t nextCharacterBreak(std::u16string_view text, std::ptrdiff_t position);
