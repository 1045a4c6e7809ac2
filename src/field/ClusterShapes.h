#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <QTextLayout>
#include <QTextOption>

#include "ColourBitmapMetrics.h"

#include <memory>
#include <optional>

// Characters laid out alone, each once per font, and kept. The font engine
// decodes a colour emoji's picture whenever the emoji is shaped, even for its
// width alone, which costs about as much as drawing it; a run of colour emoji
// is laid out from what is kept here instead, so that each picture is decoded
// once, when its emoji is first met.
class ClusterShapes
{
public:
    struct Shape
    {
        int length = 0;          // units
        qreal advance = 0;       // where the next character starts
        QList<QGlyphRun> glyphs; // from its start on the baseline
        qreal ascent = 0;        // of its line
        qreal descent = 0;
        qreal fontAscent = 0;    // of the fonts of its glyphs
        qreal fontDescent = 0;
        // One glyph of a font of colour pictures, with no cursor position
        // inside: nothing of a neighbour changes it, it draws in its own
        // colours whatever the pen, and the cursor steps over it whole.
        bool colour = false;
        // Several glyphs, some of a font of colour pictures, and no cursor
        // position inside: drawn as it is shaped alone, but where a point on
        // it lands, the toolkit's line alone can tell (see FieldLayout).
        bool colourSequence = false;
        // How far a colour picture reaches above and below the baseline, as
        // the font's metrics of it say, where they do: measuring it through
        // the font engine would decode it again.
        std::optional<TextInk::Extent> ink;
        qreal inkLeft = 0;  // and where it reaches from the start, where it is known
        qreal inkRight = 0;
        bool oneGlyph() const { return glyphs.size() == 1 && glyphs.front().glyphIndexes().size() == 1; }
    };

    // Each character laid out in `font` with `option`, as the field lays out a piece.
    void setFont(const QFont &font, const QTextOption &option);
    // The shape of one character (grapheme cluster).
    std::shared_ptr<const Shape> of(QStringView character) const;
    // Its shape where it was shaped before, else none.
    std::shared_ptr<const Shape> known(QStringView character) const;

private:
    QTextLine layOut(QTextLayout &layout, const QString &character) const;
    bool drawsInColour(const QRawFont &font) const;
    void readPictureInk(Shape &shape) const;

    QFont font_;
    QTextOption option_;
    mutable QHash<QString, std::shared_ptr<const Shape>> shapes_;
    mutable QHash<QString, bool> colourFonts_; // by family and style
    mutable QHash<QString, std::shared_ptr<const ColourBitmapMetrics>> pictureMetrics_; // by family, style and size
};
