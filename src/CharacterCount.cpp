// The character count: grapheme clusters by ICU, with a fast path for text of units that stand alone.
#include "CharacterCount.h"

#include <unicode/ubrk.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

namespace {

// One bit per UTF-16 unit: set where the count takes the unit as alone, so
// that one bit test per unit tells whether a text needs no more than its length.
constexpr std::array<std::uint64_t, 1024> aloneBits = [] {
    std::array<std::uint64_t, 1024> bits{};
    for (unsigned unit = 0; unit < 0x10000; ++unit)
        if (countsAlone(char16_t(unit)))
            bits[unit >> 6] |= std::uint64_t(1) << (unit & 63);
    return bits;
}();

struct BreakIteratorCloser {
    void operator()(UBreakIterator *iterator) const { ubrk_close(iterator); }
};

UBreakIterator *characterBreaks()
{
    // Opened on first use, so that start-up and plain texts never pay for it.
    static const std::unique_ptr<UBreakIterator, BreakIteratorCloser> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UBreakIterator *opened = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
        return std::unique_ptr<UBreakIterator, BreakIteratorCloser>(U_SUCCESS(status) ? opened : nullptr);
    }();
    return iterator.get();
}

constexpr bool isHighSurrogate(char16_t unit) { return (unit & 0xFC00) == 0xD800; }
constexpr bool isLowSurrogate(char16_t unit) { return (unit & 0xFC00) == 0xDC00; }

// Places between two code points strictly inside text[begin, end).
std::ptrdiff_t innerCodePointBreaks(std::u16string_view text, std::ptrdiff_t begin, std::ptrdiff_t end)
{
    std::ptrdiff_t count = 0;
    for (std::ptrdiff_t at = begin + 1; at < end; ++at)
        count += !(isHighSurrogate(text[at - 1]) && isLowSurrogate(text[at]));
    return count;
}

// Breaks strictly inside text[begin, end), as the break iterator finds them.
std::ptrdiff_t innerBreaks(std::u16string_view text, std::ptrdiff_t begin, std::ptrdiff_t end)
{
    UBreakIterator *breaks = characterBreaks();
    const auto *units = reinterpret_cast<const UChar *>(text.data()) + begin;
    const auto length = int32_t(end - begin);
    if (!breaks) // no break data: fall back to code points
        return innerCodePointBreaks(text, begin, end);
    UErrorCode status = U_ZERO_ERROR;
    ubrk_setText(breaks, units, length, &status);
    std::ptrdiff_t count = 0;
    for (int32_t at = ubrk_next(breaks); at != UBRK_DONE && at < length; at = ubrk_next(breaks))
        ++count;
    return count;
}

} // namespace

std::ptrdiff_t countCharacters(std::u16string_view text)
{
    const auto length = std::ptrdiff_t(text.size());
    const char16_t *units = text.data();

    // Most texts hold only characters that stand alone: one per unit.
    std::uint64_t allAlone = 1;
    for (std::ptrdiff_t i = 0; i < length; ++i)
        allAlone &= aloneBits[units[i] >> 6] >> (units[i] & 63);
    if (allAlone)
        return length;

    // Otherwise a break is certain between two units that stand alone (CR LF
    // counts two, as it is two characters of the Windows code page); each
    // stretch of other units goes to the break iterator together with the one
    // neighbour on either side that decides the breaks at its ends.
    std::ptrdiff_t count = length > 0 ? 1 : 0; // the break at the end of the text
    std::ptrdiff_t i = 0;
    const auto alone = [](char16_t unit) { return (aloneBits[unit >> 6] >> (unit & 63)) & 1; };
    while (i < length) {
        if (alone(units[i])) {
            count += i + 1 < length && alone(units[i + 1]);
            ++i;
            continue;
        }
        const std::ptrdiff_t stretch = i;
        bool onlyMarks = true;
        for (; i < length && !alone(units[i]); ++i)
            onlyMarks &= isCombiningMark(units[i]);
        if (onlyMarks) {
            // Marks join what stands before them, unless that is a control;
            // a break follows the last of them.
            count += (stretch > 0 && isControl(units[stretch - 1])) + (i < length);
            continue;
        }
        count += innerBreaks(text, stretch > 0 ? stretch - 1 : 0, i < length ? i + 1 : length);
    }
    return count;
}

std::ptrdiff_t wholeCharactersFitting(std::u16string_view text, std::ptrdiff_t room)
{
    const auto length = std::ptrdiff_t(text.size());
    if (room >= length)
        return length;
    if (room <= 0)
        return 0;
    const char16_t *units = text.data();
    // Between two units that stand alone lies a break, but inside CR LF.
    if (standsAlone(units[room - 1]) && standsAlone(units[room])
        && !(units[room - 1] == u'\r' && units[room] == u'\n'))
        return room;
    UBreakIterator *breaks = characterBreaks();
    if (!breaks) // no break data: keep whole code points
        return room - (isHighSurrogate(units[room - 1]) && isLowSurrogate(units[room]));
    // Whether a break falls at a place depends on what stands before it and on
    // the one code point after it, so the text beyond that need not be read.
    const std::ptrdiff_t read = std::min(length, room + 2);
    UErrorCode status = U_ZERO_ERROR;
    ubrk_setText(breaks, reinterpret_cast<const UChar *>(units), int32_t(read), &status);
    const int32_t before = ubrk_preceding(breaks, int32_t(room) + 1);
    return before == UBRK_DONE ? 0 : before;
}

std::ptrdiff_t nextCharacterBreak(std::u16string_view text, std::ptrdiff_t position)
{
    const auto length = std::ptrdiff_t(text.size());
    if (position < 0)
        return 0;
    if (position >= length - 1)
        return length;
    const char16_t *units = text.data();
    if (standsAlone(units[position]) && standsAlone(units[position + 1])
        && !(units[position] == u'\r' && units[position + 1] == u'\n'))
        return position + 1;
    UBreakIterator *breaks = characterBreaks();
    if (!breaks) // no break data: step over whole code points
        return position + 1 + (isHighSurrogate(units[position]) && isLowSurrogate(units[position + 1]));
    UErrorCode status = U_ZERO_ERROR;
    ubrk_setText(breaks, reinterpret_cast<const UChar *>(units), int32_t(length), &status);
    const int32_t after = ubrk_following(breaks, int32_t(position));
    return after == UBRK_DONE ? length : after;
}
