#pragma once

#include "Forms.h"
#include "StdCtrls.h"

// The main window: a line of text and the number of characters it holds.
class TFormGeneral : public TForm
{
public:
    TFormGeneral();

    TButton *ButtonOptions = nullptr;
    TButton *ButtonAbout = nullptr;
    TButton *ButtonExit = nullptr;
    TLabel *LabelEdit = nullptr;
    TEdit *EditIn = nullptr;
    TLabel *LabelOut = nullptr;

    void EditInChange(TObject *Sender);
    void FormCreate(TObject *Sender);
    void ButtonExitClick(TObject *Sender);
    void ButtonAboutClick(TObject *Sender);
    void ButtonOptionsClick(TObject *Sender);
};

extern TFormGeneral *FormGeneral;
