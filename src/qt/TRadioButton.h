// A radio button of the program's windows, one of the group its parent holds.
#pragma once

#include "Events.h"
#include "String.h"

#include <QRadioButton>

// Of a group only the selected button is a tab stop; the arrow keys select
// the next or the previous button of the group, wrapping around at the ends.
class TRadioButton : public QRadioButton, public TObject
{
    Q_OBJECT

public:
    explicit TRadioButton(QWidget *parent);

    String Caption() const { return text().toStdU16String(); }
    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked) { setChecked(checked); }

    TNotifyEvent OnClick;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
