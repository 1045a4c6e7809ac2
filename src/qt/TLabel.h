// A label of the program's windows: plain text from its top left corner.
#pragma once

#include "Events.h"
#include "String.h"

#include <QLabel>

class LengthAnnouncer;

// A label that sizes itself to its text (AutoSize) stays on one line and
// grows to the right with its text; one of fixed size keeps its box.
class TLabel : public QLabel, public TObject
{
    Q_OBJECT
    Q_PROPERTY(bool AutoSize READ AutoSize)

public:
    TLabel(QWidget *parent, bool autoSize);

    String Caption() const { return text().toStdU16String(); }
    void SetCaption(const String &caption);

    bool AutoSize() const { return autoSize_; }

private:
    bool autoSize_;
    LengthAnnouncer *announcer_ = nullptr; // made at the first change while shown

};
