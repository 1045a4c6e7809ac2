// Numbers written as the program's texts.
#include "String.h"

String IntToStr(long long value)
{
    // Counted as unsigned so that the most negative value has its digits too.
    unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    char16_t digits[24];
    char16_t *start = digits + sizeof digits / sizeof *digits;
    do {
        *--start = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *--start = u'-';
    return String(start, digits + sizeof digits / sizeof *digits);
}
