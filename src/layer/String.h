// The program's texts: UTF-16 strings, and numbers written as text.
#pragma once

#include <string>

using String = std::u16string;

// The value in decimal: a minus sign where it is negative, no leading zeros,
// no thousands separator.
String IntToStr(long long value);
