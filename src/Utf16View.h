// The toolkit's text as the standard library's view of the same UTF-16 units.
#pragma once

#include <QStringView>

#include <string_view>

inline std::u16string_view utf16View(QStringView text)
{
    return {text.utf16(), std::size_t(text.size())};
}
