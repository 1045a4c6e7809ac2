#pragma once

#include "TextInk.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QRawFont>

#include <memory>
#include <optional>

// Where a glyph of a font of colour bitmaps (tables CBLC and CBDT) reaches
// above and below the baseline and to either side, read from the font's own
// metrics of its picture, so that a colour emoji is measured without
// decoding its picture.
// The metrics are read from the font's file where each picture starts, a few
// bytes for each glyph asked: the table of pictures is far too large to hold.
class ColourBitmapMetrics
{
public:
    explicit ColourBitmapMetrics(const QRawFont &font);
    struct Reach
    {
        TextInk::Extent extent; // above and below the baseline
        qreal left = 0;         // from the glyph's origin, right is positive
        qreal right = 0;
    };
    // The reach of `glyph` as the font draws it, where the font says it; else none.
    std::optional<Reach> of(quint32 glyph) const;

private:
    struct Picture
    {
        int height = 0;   // in the strike's pixels; none without a picture
        int width = 0;
        int bearingX = 0; // from the origin right to its left edge
        int bearingY = 0; // from the baseline up to its top
    };
    std::optional<Picture> pictureOf(quint32 glyph) const;
    bool openFile(const QRawFont &font);
    bool holdsTables(QFile &file, qsizetype faceOffset);

    QByteArray locations_;          // CBLC, as the font engine has it
    std::unique_ptr<QFile> file_;   // the font's file, where its CBLC is the same
    qint64 pictures_ = 0;           // where its CBDT starts in it
    qreal scale_ = 1;               // from the strike's pixels to the font's
    mutable QHash<quint32, std::optional<Picture>> known_;
};
