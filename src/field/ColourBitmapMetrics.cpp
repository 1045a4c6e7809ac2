// A colour bitmap glyph's reach above and below the baseline, from its font's metrics tables.
#include "ColourBitmapMetrics.h"

#include <QtEndian>

#include <fontconfig/fontconfig.h>

#include <cmath>

namespace {

constexpr qsizetype headerSize = 8; // CBLC's version and number of strikes
constexpr qsizetype subtableEntrySize = 8;
constexpr qreal subpixels = 64;     // the font engine's fixed point

// Big-endian reads that answer none past the end.
std::optional<quint32> read(const QByteArray &bytes, qsizetype at, int size)
{
    if (at < 0 || at + size > bytes.size())
        return std::nullopt;
    const auto *from = reinterpret_cast<const uchar *>(bytes.constData()) + at;
    switch (size) {
    case 1: return *from;
    case 2: return qFromBigEndian<quint16>(from);
    default: return qFromBigEndian<quint32>(from);
    }
}

QByteArray readAt(QFile &file, qint64 at, qint64 size)
{
    return file.seek(at) ? file.read(size) : QByteArray();
}

} // namespace

// A font of one strike: the font engine scales its pictures from the
// strike's line height (ascender less descender) to the font's pixel size,
// the factor cut down to 64ths. A font of several strikes is left to the
// engine to measure.
ColourBitmapMetrics::ColourBitmapMetrics(const QRawFont &font) : locations_(font.fontTable("CBLC"))
{
    const auto strikes = read(locations_, 4, 4);
    const auto ascender = read(locations_, headerSize + 16, 1), descender = read(locations_, headerSize + 17, 1);
    if (!strikes || *strikes != 1 || !ascender || !descender)
        return;
    const int lineHeight = int(qint8(*ascender)) - int(qint8(*descender));
    if (lineHeight <= 0 || !openFile(font))
        return;
    scale_ = std::floor(font.pixelSize() / lineHeight * subpixels) / subpixels;
}

std::optional<ColourBitmapMetrics::Reach> ColourBitmapMetrics::of(quint32 glyph) const
{
    if (!file_)
        return std::nullopt;
    auto found = known_.find(glyph);
    if (found == known_.end())
        found = known_.insert(glyph, pictureOf(glyph));
    if (!*found || (*found)->height <= 0)
        return std::nullopt;
    const Picture &picture = **found;
    return Reach{{-picture.bearingY * scale_, (picture.height - picture.bearingY) * scale_},
                 picture.bearingX * scale_,
                 (picture.bearingX + picture.width) * scale_};
}

// The file fontconfig names for the font's family whose CBLC is the one the
// font engine reads.
bool ColourBitmapMetrics::openFile(const QRawFont &font)
{
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(font.familyName().toUtf8().constData()));
    FcObjectSet *objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
    FcFontSet *fonts = FcFontList(nullptr, pattern, objects);
    for (int index = 0; fonts && index < fonts->nfont && !file_; ++index) {
        FcChar8 *path = nullptr;
        int face = 0;
        if (FcPatternGetString(fonts->fonts[index], FC_FILE, 0, &path) != FcResultMatch)
            continue;
        FcPatternGetInteger(fonts->fonts[index], FC_INDEX, 0, &face);
        auto file = std::make_unique<QFile>(QString::fromUtf8(reinterpret_cast<const char *>(path)));
        if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            continue;
        // A collection lists where each of its faces starts.
        qint64 faceOffset = 0;
        const QByteArray header = readAt(*file, 0, 12 + 4 * (face + 1));
        if (header.startsWith("ttcf"))
            faceOffset = read(header, 12 + 4 * face, 4).value_or(0);
        if (holdsTables(*file, faceOffset))
            file_ = std::move(file);
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return bool(file_);
}

// Whether the face's CBLC is the engine's; where its CBDT starts.
bool ColourBitmapMetrics::holdsTables(QFile &file, qsizetype faceOffset)
{
    const auto tables = read(readAt(file, faceOffset + 4, 2), 0, 2);
    if (!tables)
        return false;
    const QByteArray directory = readAt(file, faceOffset + 12, qint64(*tables) * 16);
    std::optional<quint32> locationsAt, locationsSize, picturesAt;
    for (quint32 table = 0; table < *tables; ++table) {
        const QByteArray tag = directory.mid(table * 16, 4);
        if (tag == "CBLC") {
            locationsAt = read(directory, table * 16 + 8, 4);
            locationsSize = read(directory, table * 16 + 12, 4);
        } else if (tag == "CBDT") {
            picturesAt = read(directory, table * 16 + 8, 4);
        }
    }
    if (!locationsAt || !locationsSize || !picturesAt || *locationsSize != quint32(locations_.size()))
        return false;
    pictures_ = *picturesAt;
    return readAt(file, *locationsAt, *locationsSize) == locations_;
}

// The picture's metrics: in the index where its format keeps them for all
// its glyphs, else before the picture's data (formats 17 and 18 open alike
// with height, width, bearing x, bearing y).
std::optional<ColourBitmapMetrics::Picture> ColourBitmapMetrics::pictureOf(quint32 glyph) const
{
    const auto array = read(locations_, headerSize, 4), subtables = read(locations_, headerSize + 8, 4);
    if (!array || !subtables)
        return std::nullopt;
    for (quint32 index = 0; index < *subtables; ++index) {
        const qsizetype entry = qsizetype(*array) + qsizetype(index) * subtableEntrySize;
        const auto first = read(locations_, entry, 2), last = read(locations_, entry + 2, 2);
        const auto offset = read(locations_, entry + 4, 4);
        if (!first || !last || !offset)
            return std::nullopt;
        if (glyph < *first || glyph > *last)
            continue;
        const qsizetype subtable = qsizetype(*array) + qsizetype(*offset);
        const auto indexFormat = read(locations_, subtable, 2), imageFormat = read(locations_, subtable + 2, 2);
        const auto imageData = read(locations_, subtable + 4, 4);
        if (!indexFormat || !imageFormat || !imageData)
            return std::nullopt;
        if (*indexFormat == 2) { // one size and metrics for all
            const auto height = read(locations_, subtable + 12, 1), width = read(locations_, subtable + 13, 1);
            const auto bearingX = read(locations_, subtable + 14, 1), bearingY = read(locations_, subtable + 15, 1);
            if (!height || !width || !bearingX || !bearingY)
                return std::nullopt;
            return Picture{int(*height), int(*width), int(qint8(*bearingX)), int(qint8(*bearingY))};
        }
        if ((*indexFormat != 1 && *indexFormat != 3) || (*imageFormat != 17 && *imageFormat != 18))
            return std::nullopt;
        const int width = *indexFormat == 1 ? 4 : 2;
        const qsizetype slot = subtable + 8 + qsizetype(glyph - *first) * width;
        const auto at = read(locations_, slot, width), next = read(locations_, slot + width, width);
        if (!at || !next || *next == *at) // no picture
            return Picture{};
        const QByteArray metrics = readAt(*file_, pictures_ + qint64(*imageData) + qint64(*at), 4);
        if (metrics.size() < 4)
            return std::nullopt;
        return Picture{int(quint8(metrics[0])), int(quint8(metrics[1])), int(qint8(metrics[2])), int(qint8(metrics[3]))};
    }
    return Picture{};
}
