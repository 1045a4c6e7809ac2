// A push button of the program's windows.
#pragma once

#include "Events.h"
#include "String.h"

#include <QPushButton>

// Pressed by a click, by Space or by Enter while it has the focus; never the
// window's default button, so Enter elsewhere (in a field) presses nothing.
class TButton : public QPushButton, public TObject
{
    Q_OBJECT

public:
    explicit TButton(QWidget *parent);

    String Caption() const { return text().toStdU16String(); }
    void SetCaption(const String &caption) { setText(QString::fromStdU16String(caption)); }

    TNotifyEvent OnClick;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
