#include "CharacterCount.h"

#include <QList>

#include <unicode/ubrk.h>

#include <array>
#include <cstdint>
#include <memory>

namespace {

// One bit per UTF-16 unit: set where the unit stands alone and is not CR, so
// that one bit test per unit tells whether a text needs no more than its length.
constexpr std::array<std::uint64_t, 1024> aloneBits = [] {
    std::array<std::uint64_t, 1024> bits{};
    for (unsigned unit = 0; unit < 0x10000; ++unit)
        if (standsAlone(char16_t(unit)) && unit != u'\r')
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

// Breaks strictly inside text[begin, end), as the break iterator finds them.
qsizetype innerBreaks(QStringView text, qsizetype begin, qsizetype end)
{
    UBreakIterator *breaks = characterBreaks();
    const auto *units = reinterpret_cast<const UChar *>(text.utf16()) + begin;
    const auto length = int32_t(end - begin);
    if (!breaks) // no break data: fall back to code points
        return QStringView(text.mid(begin, end - begin)).toUcs4().size() - 1;
    UErrorCode status = U_ZERO_ERROR;
    ubrk_setText(breaks, units, length, &status);
    qsizetype count = 0;
    for (int32_t at = ubrk_next(breaks); at != UBRK_DONE && at < length; at = ubrk_next(breaks))
        ++count;
    return count;
}

} // namespace

qsizetype countCharacters(QStringView text)
{
    const qsizetype length = text.size();
    const char16_t *units = text.utf16();

    // Most texts hold only characters that stand alone: one per unit.
    std::uint64_t allAlone = 1;
    for (qsizetype i = 0; i < length; ++i)
        allAlone &= aloneBits[units[i] >> 6] >> (units[i] & 63);
    if (allAlone)
        return length;

    // Otherwise a break is certain between two units that stand alone (but CR LF);
    // each stretch of other units goes to the break iterator together with the
    // one neighbour on either side that decides the breaks at its ends.
    qsizetype count = length > 0 ? 1 : 0; // the break at the end of the text
    qsizetype i = 0;
    while (i < length) {
        if (standsAlone(units[i])) {
            if (i + 1 < length && standsAlone(units[i + 1]))
                count += !(units[i] == u'\r' && units[i + 1] == u'\n');
            ++i;
            continue;
        }
        const qsizetype stretch = i;
        bool onlyMarks = true;
        for (; i < length && !standsAlone(units[i]); ++i)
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
