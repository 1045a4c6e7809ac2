#pragma once

#include "TForm.h"

namespace Ui { class FormAbout; }
class QLabel;
class QPushButton;

// The About window: what the program is for and who made it. Shown modally.
class TFormAbout : public TForm
{
    Q_OBJECT

public:
    explicit TFormAbout(QWidget *parent = nullptr);
    ~TFormAbout() override;

    QLabel *LabelInfo;
    QLabel *LabelAutor;
    QPushButton *ButtonClose;

public slots:
    void ButtonCloseClick();

private:
    std::unique_ptr<Ui::FormAbout> ui;
};

extern TFormAbout *FormAbout;
