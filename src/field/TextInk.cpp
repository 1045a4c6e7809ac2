// A text's ink extent, from each character's, measured once per font.
#include "TextInk.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// Enough for every character of the longest text, so that no text can make
// the table grow without end.
constexpr qsizetype maximumLonger = 1 << 16;

} // namespace

void TextInk::Extent::unite(const Extent &other)
{
    if (!other.covers())
        return;
    if (!covers()) {
        *this = other;
        return;
    }
    top = std::min(top, other.top);
    bottom = std::max(bottom, other.bottom);
}

void TextInk::setFont(const QFont &font)
{
    font_ = font;
    for (std::unique_ptr<Page> &page : units_)
        page.reset();
    longer_.clear();
}

// The font's bounding rectangle of a text reaches as far up and down as the
// farthest of its characters': each glyph is measured where it stands.
TextInk::Extent TextInk::of(QStringView text, const KnownExtent &known) const
{
    Extent extent;
    if (text.isEmpty())
        return extent;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text.data(), int(text.size()));
    for (qsizetype start = 0, end = characters.toNextBoundary(); end > 0; start = end, end = characters.toNextBoundary()) {
        const QStringView character = text.sliced(start, end - start);
        const std::optional<Extent> given = known ? known(start, character) : std::nullopt;
        extent.unite(given ? *given : ofCharacter(character));
    }
    return extent;
}

TextInk::Extent TextInk::ofCharacter(QStringView character) const
{
    const auto measure = [&] {
        const QRectF rect = QFontMetricsF(font_).boundingRect(character.toString());
        return Extent{rect.top(), rect.bottom()};
    };
    if (character.size() == 1) {
        const char16_t unit = character[0].unicode();
        std::unique_ptr<Page> &page = units_[unit >> 8];
        if (!page)
            page = std::make_unique<Page>();
        Known &known = (*page)[unit & 0xFF];
        if (!known.known)
            known = {true, measure()};
        return known.extent;
    }
    const auto found = longer_.constFind(character.toString());
    if (found != longer_.cend())
        return *found;
    if (longer_.size() >= maximumLonger)
        longer_.clear();
    const Extent extent = measure();
    longer_.insert(character.toString(), extent);
    return extent;
}
