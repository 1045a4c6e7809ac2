#pragma once

#include "TEdit.h"
#include "TForm.h"

namespace Ui { class FormOptions; }
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The Options window: a colour for all windows and a caption for the main one.
class TFormOptions : public TForm
{
    Q_OBJECT

public:
    explicit TFormOptions(QWidget *parent = nullptr);
    ~TFormOptions() override;

    QGroupBox *GroupBox1;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QRadioButton *RadioButton3;
    QRadioButton *RadioButton4;
    QLabel *Label1;
    TEdit *EditCaption;
    QPushButton *ButtonClose;
    QPushButton *ButtonIzmen;

public slots:
    void ButtonCloseClick();
    void ButtonIzmenClick();

private:
    std::unique_ptr<Ui::FormOptions> ui;
};

extern TFormOptions *FormOptions;
