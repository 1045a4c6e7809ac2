// A group box of the program's windows: a frame with a caption around the controls it holds.
#pragma once

#include "Events.h"
#include "String.h"

#include <QGroupBox>

class TGroupBox : public QGroupBox, public TObject
{
    Q_OBJECT

public:
    explicit TGroupBox(QWidget *parent) : QGroupBox(parent) {}

    String Caption() const { return title().toStdU16String(); }
};
