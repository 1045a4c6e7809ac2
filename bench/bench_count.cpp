// The count alone, on a full field of text, against one plain pass over its
// UTF-16 units and against one pass of ICU's character break iterator.
#include "CharacterCount.h"
#include "Utf16View.h"
#include "Measure.h"
#include "TextKinds.h"

#include <unicode/ubrk.h>

#include <cstring>

namespace {

// The floor: one plain pass that reads every unit (it counts the code points).
[[gnu::noinline]] qsizetype plainPass(QStringView text)
{
    const char16_t *units = text.utf16();
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        count += (units[i] & 0xFC00) != 0xDC00;
    return count;
}

[[gnu::noinline]] qsizetype breakIteratorPass(UBreakIterator *breaks, QStringView text)
{
    UErrorCode status = U_ZERO_ERROR;
    ubrk_setText(breaks, reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()), &status);
    qsizetype count = 0;
    while (ubrk_next(breaks) != UBRK_DONE)
        ++count;
    return count;
}

volatile qsizetype sink;

} // namespace

int main(int argc, char **argv)
{
    const bool quick = quickRun(argc, argv);
    const int rounds = quick ? 3 : 201;
    const int repeat = quick ? 2 : 50;
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator *breaks = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);

    const QString russian = textOfKind("Russian", 32767);
    const QString mixed = textOfKind("mixed", 32767);
    if (countCharacters(utf16View(mixed)) != breakIteratorPass(breaks, mixed)) {
        std::fprintf(stderr, "the count disagrees with the break iterator\n");
        return 1;
    }

    report("count, 32767 Russian",
           alternate(rounds, [&] { return nanosecondsPer(repeat, [&] { sink = countCharacters(utf16View(russian)); }); },
                     [&] { return nanosecondsPer(repeat, [&] { sink = plainPass(russian); }); }),
           "ns", 3.0, "<= 3 x plain pass");
    report("count, 32767 mixed",
           alternate(rounds, [&] { return nanosecondsPer(repeat, [&] { sink = countCharacters(utf16View(mixed)); }); },
                     [&] { return nanosecondsPer(repeat, [&] { sink = breakIteratorPass(breaks, mixed); }); }),
           "ns", 1.0, "<= 1 x break iterator");
    ubrk_close(breaks);
    return 0;
}
