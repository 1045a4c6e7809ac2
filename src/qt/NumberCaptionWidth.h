// The width of a caption that ends in a number, from its font's digits.
#pragma once

#include <QFontMetricsF>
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

    // How many ASCII digits end the caption.
    static qsizetype digitsOf(QStringView caption);

private:
    qreal advance(int digit);
    qreal pairWithHead(int digit);
    qreal pair(int first, int second);

    QFontMetricsF metrics_;
    QString head_;
    qreal headWidth_ = 0;
    qreal headLastWidth_ = 0;
    std::array<std::optional<qreal>, 10> advances_;
    std::array<std::optional<qreal>, 10> afterHead_; // kerning of the head's last character and a digit
    std::array<std::array<std::optional<qreal>, 10>, 10> pairs_;
};
