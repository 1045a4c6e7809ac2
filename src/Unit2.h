#pragma once

#include "Forms.h"
#include "StdCtrls.h"

// The Options window: a colour for all windows and a caption for the main one.
class TFormOptions : public TForm
{
public:
    TFormOptions();

    TGroupBox *GroupBox1 = nullptr;
    TRadioButton *RadioButton1 = nullptr;
    TRadioButton *RadioButton2 = nullptr;
    TRadioButton *RadioButton3 = nullptr;
    TRadioButton *RadioButton4 = nullptr;
    TLabel *Label1 = nullptr;
    TEdit *EditCaption = nullptr;
    TButton *ButtonClose = nullptr;
    TButton *ButtonIzmen = nullptr;

    void ButtonCloseClick(TObject *Sender);
    void ButtonIzmenClick(TObject *Sender);
};

extern TFormOptions *FormOptions;
