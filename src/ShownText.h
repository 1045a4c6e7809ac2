#pragma once

// A field shows controls and line or paragraph separators as spaces, so that
// no font draws a box for them; its character and word steps are taken over
// the text as shown.
constexpr char16_t shownUnit(char16_t unit)
{
    return (unit < 0x20 && unit != u'\t') || unit == 0x2028 || unit == 0x2029 ? u' ' : unit;
}
