// A label of the program's windows: plain text from its top left corner.
#pragma once

#include "Events.h"
#include "String.h"

#include <QLabel>

#include <memory>

class LengthAnnouncer;
class NumberCaptionWidth;

// A label that sizes itself to its text (AutoSize) stays on one line and
// grows to the right with its text; one of fixed size keeps its box.
class TLabel : public QLabel, public TObject
{
    Q_OBJECT
    Q_PROPERTY(bool AutoSize READ AutoSize)

public:
    TLabel(QWidget *parent, bool autoSize);
    ~TLabel() override;

    String Caption() const { return text().toStdU16String(); }
    void SetCaption(const String &caption);

    bool AutoSize() const { return autoSize_; }

    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool autoSize_;
    LengthAnnouncer *announcer_ = nullptr; // made at the first change while shown

    // A caption that ends in a number is measured from its head's measure and
    // its digits: the width and height the toolkit gave the head with one
    // number, and what that number's line measured.
    struct Measured {
        QString head;
        QSize size;
        qreal lineWidth = 0;
    };
    QSize numberCaptionSize() const;
    mutable std::unique_ptr<NumberCaptionWidth> numberWidth_;
    mutable Measured measured_;
};
