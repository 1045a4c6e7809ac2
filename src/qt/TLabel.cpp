// A label of the program's windows: plain text, and a box that follows the text where it sizes itself.
#include "TLabel.h"

#include "LengthAnnouncer.h"
#include "NumberCaptionWidth.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOption>
#include <QtMath>

TLabel::TLabel(QWidget *parent, bool autoSize)
    : QLabel(parent), autoSize_(autoSize)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop);
}

TLabel::~TLabel() = default;

// A caption that changes while its window is shown (the result label, as the
// user types) is told to screen readers once the changes pause; what a window
// opens with is read with the window.
void TLabel::SetCaption(const String &caption)
{
    if (isVisible() && !announcer_)
        announcer_ = LengthAnnouncer::attach(this);
    setText(QString::fromStdU16String(caption));
    if (announcer_)
        announcer_->restart();
    if (autoSize_)
        adjustSize();
}

QSize TLabel::sizeHint() const
{
    if (!autoSize_ || wordWrap())
        return QLabel::sizeHint();
    return numberCaptionSize();
}

// The toolkit's measure of a one-line caption is its line's width rounded up,
// and the label's margins: where only the number changed, the line's new
// width stands for the old one in the size the toolkit gave.
QSize TLabel::numberCaptionSize() const
{
    if (!numberWidth_)
        numberWidth_ = std::make_unique<NumberCaptionWidth>(font());
    const QString caption = text();
    const std::optional<qreal> lineWidth = numberWidth_->of(caption);
    if (!lineWidth)
        return QLabel::sizeHint();
    const QStringView head = QStringView(caption).first(caption.size() - numberWidth_->digitsOf(caption));
    if (measured_.size.isEmpty() || head != measured_.head) {
        measured_ = {head.toString(), QLabel::sizeHint(), *lineWidth};
        return measured_.size;
    }
    const int grown = qCeil(*lineWidth) - qCeil(measured_.lineWidth);
    return {measured_.size.width() + grown, measured_.size.height()};
}

// A caption that ends in a number is drawn from its head's glyphs and its
// digits' as a layout of the whole caption places them, not laid out anew.
void TLabel::paintEvent(QPaintEvent *event)
{
    const bool plainLine = autoSize_ && !wordWrap() && !buddy() && numberWidth_ && frameShape() == NoFrame;
    const std::optional<QGlyphRun> glyphs = plainLine ? numberWidth_->glyphsOf(text()) : std::nullopt;
    if (!glyphs)
        return QLabel::paintEvent(event);
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    painter.setPen(option.palette.color(foregroundRole()));
    painter.drawGlyphRun(contentsRect().topLeft(), *glyphs);
}

// What the label measured holds only for the font and style it was measured with.
void TLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        numberWidth_.reset();
        measured_ = {};
    }
    QLabel::changeEvent(event);
}
