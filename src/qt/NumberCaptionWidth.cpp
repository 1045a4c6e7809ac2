// The width of a caption that ends in a number, summed from its parts' advances and kerning.
#include "NumberCaptionWidth.h"

#include <QRawFont>
#include <QTextLayout>

namespace {

QString digitText(int digit)
{
    return QString(QChar(u'0' + digit));
}

} // namespace

NumberCaptionWidth::NumberCaptionWidth(const QFont &font)
    : font_(font), metrics_(font)
{
}

// Counts back from the end and stops at the first character outside '0' to '9', so digits of other
// scripts count as part of the head. Callers may therefore index the ten-entry tables by character
// minus '0'.
qsizetype NumberCaptionWidth::digitsOf(QStringView caption)
{
    qsizetype digits = 0;
    while (digits < caption.size() && caption[caption.size() - 1 - digits] >= u'0'
           && caption[caption.size() - 1 - digits] <= u'9')
        ++digits;
    return digits;
}

std::optional<qreal> NumberCaptionWidth::of(const QString &caption)
{
    // For "Len: 120", 8 characters with 3 digits at the end give 5, the index of the first digit.
    // An empty caption gives 0, as does one of digits alone.
    const qsizetype digitsFrom = caption.size() - digitsOf(caption);
    if (digitsFrom == 0 || digitsFrom == caption.size() || caption[digitsFrom - 1].isSurrogate()
        || caption[digitsFrom - 1].isMark()) // a pair with the digit would not be that character's
        return std::nullopt;
    const QStringView head = QStringView(caption).first(digitsFrom);
    // A new head drops whatever was measured or laid out with the old one. The digits' advances
    // and pairs depend on the font alone and are kept.
    if (head != head_) {
        head_ = head.toString();
        headWidth_ = metrics_.horizontalAdvance(head_);
        headLastWidth_ = metrics_.horizontalAdvance(head_.back());
        afterHead_.fill(std::nullopt);
        headGlyphs_.reset();
        headLaidOut_ = false;
    }
    int previous = caption[digitsFrom].unicode() - u'0';
    qreal width = headWidth_ + pairWithHead(previous) + advance(previous);
    for (qsizetype at = digitsFrom + 1; at < caption.size(); ++at) {
        const int digit = caption[at].unicode() - u'0';
        width += pair(previous, digit) + advance(digit);
        previous = digit;
    }
    return width;
}

qreal NumberCaptionWidth::advance(int digit)
{
    if (!advances_[digit])
        advances_[digit] = metrics_.horizontalAdvance(QChar(u'0' + digit));
    return *advances_[digit];
}

// Kerning is what the two characters measure together less what each measures alone: 14 together
// against 5 and 10 gives -1.
qreal NumberCaptionWidth::pairWithHead(int digit)
{
    if (!afterHead_[digit])
        afterHead_[digit] = metrics_.horizontalAdvance(head_.back() + digitText(digit)) - headLastWidth_ - advance(digit);
    return *afterHead_[digit];
}

qreal NumberCaptionWidth::pair(int first, int second)
{
    if (!pairs_[first][second])
        pairs_[first][second] =
            metrics_.horizontalAdvance(digitText(first) + digitText(second)) - advance(first) - advance(second);
    return *pairs_[first][second];
}

std::optional<QGlyphRun> NumberCaptionWidth::glyphsOf(const QString &caption)
{
    // Measuring comes first because it also brings the head, its width and the layout flag up to
    // date for this caption.
    const std::optional<qreal> width = of(caption);
    if (!width)
        return std::nullopt;
    if (!headLaidOut_) {
        // Set before the attempt, so a head that cannot be used is not laid out again at each
        // call; the empty glyph run then gives the refusal until the head changes.
        headLaidOut_ = true;
        QTextLayout layout(head_, font_);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        // The digits after the head are the font's own: so must the head's glyphs be.
        if (runs.size() != 1 || runs.front().rawFont() != QRawFont::fromFont(font_))
            return std::nullopt;
        digitGlyphs_ = runs.front().rawFont().glyphIndexesForString(QStringLiteral("0123456789"));
        // Glyph index 0 means that the font lacks the character.
        if (digitGlyphs_.size() != 10 || digitGlyphs_.contains(0))
            return std::nullopt;
        headGlyphs_ = runs.front();
    }
    if (!headGlyphs_)
        return std::nullopt;
    const qsizetype digitsFrom = caption.size() - digitsOf(caption);
    // Copied once, with room for the digits, not grown digit by digit.
    QList<quint32> glyphs = headGlyphs_->glyphIndexes();
    QList<QPointF> positions = headGlyphs_->positions();
    glyphs.reserve(glyphs.size() + caption.size() - digitsFrom);
    positions.reserve(positions.size() + caption.size() - digitsFrom);
    const qreal baseline = positions.isEmpty() ? 0 : positions.front().y();
    qreal x = headWidth_;
    int previous = -1;
    for (qsizetype at = digitsFrom; at < caption.size(); ++at) {
        const int digit = caption[at].unicode() - u'0';
        // x is the digit's left edge. With a head 50 wide, kerning -1, advances of 10 and no
        // kerning between the digits, they stand at 49 and 59.
        x += previous < 0 ? pairWithHead(digit) : advance(previous) + pair(previous, digit);
        glyphs.append(digitGlyphs_[digit]);
        positions.append(QPointF(x, baseline));
        previous = digit;
    }
    // The copy takes the head's font along, and the stored run stays without digits for the next
    // caption.
    QGlyphRun run = *headGlyphs_;
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    return run;
}
