// A label of the program's windows: plain text, and a box that follows the text where it sizes itself.
#include "TLabel.h"

TLabel::TLabel(QWidget *parent, bool autoSize)
    : QLabel(parent), autoSize_(autoSize)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop);
}

void TLabel::SetCaption(const String &caption)
{
    setText(QString::fromStdU16String(caption));
    if (autoSize_)
        adjustSize();
}
