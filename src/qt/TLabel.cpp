// A label of the program's windows: plain text, and a box that follows the text where it sizes itself.
#include "TLabel.h"

#include "LengthAnnouncer.h"

TLabel::TLabel(QWidget *parent, bool autoSize)
    : QLabel(parent), autoSize_(autoSize)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop);
}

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
