// The width of a caption that ends in a number, summed from its parts' advances and kerning.
#include "NumberCaptionWidth.h"

namespace {

QString digitText(int digit)
{
    return QString(QChar(u'0' + digit));
}

} // namespace

NumberCaptionWidth::NumberCaptionWidth(const QFont &font)
    : metrics_(font)
{
}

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
    const qsizetype digitsFrom = caption.size() - digitsOf(caption);
    if (digitsFrom == 0 || digitsFrom == caption.size() || caption[digitsFrom - 1].isSurrogate()
        || caption[digitsFrom - 1].isMark()) // a pair with the digit would not be that character's
        return std::nullopt;
    const QStringView head = QStringView(caption).first(digitsFrom);
    if (head != head_) {
        head_ = head.toString();
        headWidth_ = metrics_.horizontalAdvance(head_);
        headLastWidth_ = metrics_.horizontalAdvance(head_.back());
        afterHead_.fill(std::nullopt);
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
