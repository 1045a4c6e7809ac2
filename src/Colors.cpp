#include "Colors.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// System colour numbers and the palette roles that play their part here.
QPalette::ColorRole systemColorRole(std::uint32_t index)
{
    switch (index) {
    case 5:  return QPalette::Base;            // window (input field) background
    case 7:                                     // menu text
    case 8:  return QPalette::WindowText;      // window text
    case 13: return QPalette::Highlight;
    case 14: return QPalette::HighlightedText;
    case 15: return QPalette::Button;          // button face
    case 16: return QPalette::Dark;            // button shadow
    case 18: return QPalette::ButtonText;
    case 20: return QPalette::Light;           // button highlight
    case 21: return QPalette::Shadow;
    case 22: return QPalette::Midlight;
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    default: return QPalette::Window;
    }
}

} // namespace

QColor toQColor(TColor color)
{
    const auto value = static_cast<std::uint32_t>(color);
    if ((value >> 24) == 0xFF)
        return QGuiApplication::palette().color(systemColorRole(value & 0xFF));
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}
