// The program's colours on screen: system colours from the palette, and text that stays readable over each.
#include "Colors.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>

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

// WCAG 2's relative luminance of an sRGB colour.
double luminance(const QColor &color)
{
    auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

} // namespace

QColor toQColor(TColor color)
{
    const auto value = static_cast<std::uint32_t>(color);
    if (isSystemColor(color))
        return QGuiApplication::palette().color(systemColorRole(value & 0xFF));
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

double contrastRatio(const QColor &one, const QColor &other)
{
    const double a = luminance(one), b = luminance(other);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor readableOn(const QColor &background, const QColor &wanted)
{
    if (contrastRatio(wanted, background) >= 4.5)
        return wanted;
    const QColor black(Qt::black), white(Qt::white);
    return contrastRatio(black, background) >= contrastRatio(white, background) ? black : white;
}
