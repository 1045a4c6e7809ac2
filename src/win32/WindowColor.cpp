// A TColor on the screen: a plain colour as it is, a system colour looked up.
#include "WindowColor.h"

#include <cstdint>

COLORREF colorRefOf(TColor color)
{
    const auto value = static_cast<std::uint32_t>(color);
    if (isSystemColor(color))
        return GetSysColor(static_cast<int>(value & 0xFF));
    return static_cast<COLORREF>(value & 0x00FFFFFF);
}
