// Characters shaped alone and kept, so that a colour emoji's picture is decoded once per font.
#include "ClusterShapes.h"

#include "LineCharacters.h"

#include <QRawFont>
#include <QTextLayout>

#include <algorithm>

namespace {

// Far more than all the emoji there are, so that no text can make the table
// grow without end.
constexpr qsizetype maximumShapes = 1 << 14;

} // namespace

void ClusterShapes::setFont(const QFont &font, const QTextOption &option)
{
    font_ = font;
    option_ = option;
    shapes_.clear();
}

std::shared_ptr<const ClusterShapes::Shape> ClusterShapes::known(QStringView character) const
{
    return shapes_.value(character.toString());
}

std::shared_ptr<const ClusterShapes::Shape> ClusterShapes::of(QStringView character) const
{
    const QString key = character.toString();
    if (const auto found = shapes_.constFind(key); found != shapes_.cend())
        return *found;
    if (shapes_.size() >= maximumShapes)
        shapes_.clear();

    const int length = int(key.size());
    QTextLayout layout;
    const QTextLine line = layOut(layout, key);

    auto shape = std::make_shared<Shape>();
    shape->length = length;
    shape->advance = line.cursorToX(length);
    shape->ascent = line.ascent();
    shape->descent = line.descent();
    bool inside = false; // a cursor position within it
    for (int position = 1; position < length; ++position)
        inside |= layout.isValidCursorPosition(position);
    shape->glyphs = layout.glyphRuns(0, length);
    for (QGlyphRun &run : shape->glyphs) {
        QList<QPointF> positions = run.positions();
        for (QPointF &position : positions)
            position.ry() -= line.ascent();
        run.setPositions(positions);
        shape->fontAscent = std::max(shape->fontAscent, run.rawFont().ascent());
        shape->fontDescent = std::max(shape->fontDescent, run.rawFont().descent());
    }
    const bool someColour = std::any_of(shape->glyphs.cbegin(), shape->glyphs.cend(),
                                        [&](const QGlyphRun &run) { return drawsInColour(run.rawFont()); });
    shape->colour = !inside && shape->advance > 0 && shape->oneGlyph() && someColour;
    shape->colourSequence = !inside && shape->advance > 0 && !shape->oneGlyph() && someColour;
    if (shape->colour)
        readPictureInk(*shape);
    shapes_.insert(key, shape);
    return shape;
}

// A line that ends on a glyph measures how far the glyph reaches past its
// advance, which for a colour picture decodes it once more. An emoji is laid
// out with a space after it, which the line measures instead: where none of
// the emoji's glyphs is of the space's font, nothing of them is shaped with
// the space, and they stand as they stand alone.
QTextLine ClusterShapes::layOut(QTextLayout &layout, const QString &character) const
{
    const auto lineOf = [&](const QString &text) {
        layout.setText(text);
        // Kept shaped: asked for its glyphs, a layout that keeps nothing
        // shapes its text again, which decodes each picture once more.
        layout.setCacheEnabled(true);
        layout.setFont(font_);
        layout.setTextOption(option_);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        return line;
    };
    if (!lineCharacters::mayBeColour(codePointAt(character, 0)))
        return lineOf(character);
    const QTextLine line = lineOf(character + u' ');
    const QList<QGlyphRun> space = layout.glyphRuns(int(character.size()), 1);
    const QList<QGlyphRun> own = layout.glyphRuns(0, int(character.size()));
    const bool apart = space.size() == 1 && std::none_of(own.cbegin(), own.cend(), [&](const QGlyphRun &run) {
        return run.rawFont() == space.front().rawFont();
    });
    return apart ? line : lineOf(character);
}

// A font of colour bitmaps: its pictures are PNG images (tables CBLC and
// CBDT) or Apple's images (sbix), drawn as they are whatever the pen.
bool ClusterShapes::drawsInColour(const QRawFont &font) const
{
    // A font with no tables of its own, as the boxes of a missing glyph,
    // draws none in colour and has no family to be known by.
    if (!font.isValid() || font.fontTable("head").isEmpty())
        return false;
    const QString key = font.familyName() + u'\n' + font.styleName();
    if (const auto found = colourFonts_.constFind(key); found != colourFonts_.cend())
        return *found;
    const bool colour = !font.fontTable("CBLC").isEmpty() || !font.fontTable("sbix").isEmpty();
    colourFonts_.insert(key, colour);
    return colour;
}

// The reach of a colour emoji's one picture, as its font's tables give it.
void ClusterShapes::readPictureInk(Shape &shape) const
{
    const QGlyphRun &run = shape.glyphs.front();
    const QRawFont font = run.rawFont();
    const QString key = font.familyName() + u'\n' + font.styleName() + u'\n' + QString::number(font.pixelSize());
    auto found = pictureMetrics_.find(key);
    if (found == pictureMetrics_.end())
        found = pictureMetrics_.insert(key, std::make_shared<const ColourBitmapMetrics>(font));
    const std::optional<ColourBitmapMetrics::Reach> reach = (*found)->of(run.glyphIndexes().front());
    if (!reach)
        return;
    const QPointF origin = run.positions().front();
    shape.ink = TextInk::Extent{origin.y() + reach->extent.top, origin.y() + reach->extent.bottom};
    shape.inkLeft = origin.x() + reach->left;
    shape.inkRight = origin.x() + reach->right;
}
