#pragma once

// The count of a text as one plain pass of ICU's character break iterator over
// the whole of it gives it: what the program's count must agree with.
#include <QString>

#include <unicode/ubrk.h>

#include <cstdlib>

inline qsizetype referenceCount(const QString &text)
{
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator *breaks = ubrk_open(UBRK_CHARACTER, "", reinterpret_cast<const UChar *>(text.utf16()),
                                       int32_t(text.size()), &status);
    if (U_FAILURE(status))
        std::abort();
    qsizetype count = 0;
    for (ubrk_first(breaks); ubrk_next(breaks) != UBRK_DONE;)
        ++count;
    ubrk_close(breaks);
    return count;
}
