#pragma once

#include "Forms.h"
#include "StdCtrls.h"

// The About window: what the program is for and who made it. Shown modally.
class TFormAbout : public TForm
{
public:
    TFormAbout();

    TLabel *LabelInfo = nullptr;
    TLabel *LabelAutor = nullptr;
    TButton *ButtonClose = nullptr;

    void ButtonCloseClick(TObject *Sender);
};

extern TFormAbout *FormAbout;
