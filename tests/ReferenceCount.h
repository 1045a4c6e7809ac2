#pragma once

// The count of a text as one plain pass of ICU's character break iterator over
// the whole of it gives it, and one more for each CR LF (two characters of the
// Windows code page): what the program's count must agree with.
#include <QList>
#include <QString>

#include <unicode/ubrk.h>

#include <cstdlib>

// The places between the text's characters, its start and end among them.
inline QList<qsizetype> referenceBoundaries(const QString &text)
{
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator *breaks = ubrk_open(UBRK_CHARACTER, "", reinterpret_cast<const UChar *>(text.utf16()),
                                       int32_t(text.size()), &status);
    if (U_FAILURE(status))
        std::abort();
    QList<qsizetype> boundaries;
    for (int32_t at = ubrk_first(breaks); at != UBRK_DONE; at = ubrk_next(breaks))
        boundaries << at;
    ubrk_close(breaks);
    return boundaries;
}

inline qsizetype referenceCount(const QString &text)
{
    return referenceBoundaries(text).size() - 1 + text.count(QStringLiteral("\r\n"));
}
