// The width of a caption that ends in a number, from its font's digits.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QString>

#include <array>
#include <optional>

// Measures a caption made of a head and a number as the toolkit lays it out,
// without laying it out: the head's width is measured once, each digit's
// advance and each kerning pair of two digits (or of the head's last
// character and a digit) once, as they are met. A label whose count changes
// at every keystroke is measured so in a few additions.
class NumberCaptionWidth
{
public:
    explicit NumberCaptionWidth(const QFont &font);

    // Where `caption` ends in ASCII digits after a head that is not empty:
    // the width of the whole line, as its layout's natural width.
    std::optional<qreal> of(const QString &caption);

    // Where the caption is measured so and its head is laid out in one run
    // of one font: its glyphs placed as a layout of the whole line places
    // them, its line's top left at 0, 0.
    std::optional<QGlyphRun> glyphsOf(const QString &caption);

    // How many ASCII digits end the caption.
    static qsizetype digitsOf(QStringView caption);

private:
    qreal advance(int digit);
    qreal pairWithHead(int digit);
    qreal pair(int first, int second);

    QFont font_;
    QFontMetricsF metrics_;
    std::optional<QGlyphRun> headGlyphs_; // of head_, where one run lays it out
    bool headLaidOut_ = false;
    QList<quint32> digitGlyphs_;
    QString head_;
    qreal headWidth_ = 0;
    qreal headLastWidth_ = 0;
    std::array<std::optional<qreal>, 10> advances_;
    std::array<std::optional<qreal>, 10> afterHead_; // kerning of the head's last character and a digit
    std::array<std::array<std::optional<qreal>, 10>, 10> pairs_;
};
