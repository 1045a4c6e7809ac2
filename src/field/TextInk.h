#pragma once

#include <QFont>
#include <QHash>
#include <QString>
#include <QStringView>

#include <array>
#include <functional>
#include <memory>
#include <optional>

// How far a text's glyphs reach above and below the baseline, as the font
// measures its bounding rectangle, found character by character and kept, so
// that a text is never shaped a second time only to be measured.
class TextInk
{
public:
    struct Extent
    {
        qreal top = 0;    // from the baseline, up is negative
        qreal bottom = 0;
        bool covers() const { return bottom > top; } // a tab alone covers nothing
        void unite(const Extent &other);
    };

    // A character's extent where it is known without the font's measure, from
    // where it starts in the text; else none.
    using KnownExtent = std::function<std::optional<Extent>(qsizetype start, QStringView character)>;

    void setFont(const QFont &font);
    // The extent of all the text's characters together, each as `known` has
    // it or else as the font measures it; nothing for an empty text.
    Extent of(QStringView text, const KnownExtent &known = {}) const;

private:
    Extent ofCharacter(QStringView character) const;

    QFont font_;
    // Characters of one unit, the most of every text, in pages of 256 units.
    struct Known
    {
        bool known = false;
        Extent extent;
    };
    using Page = std::array<Known, 256>;
    mutable std::array<std::unique_ptr<Page>, 256> units_;
    mutable QHash<QString, Extent> longer_;
};
