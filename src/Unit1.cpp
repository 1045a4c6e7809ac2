// The main window: the field, the length label and the buttons to the other windows.
#include "Unit1.h"

#include "CharacterCount.h"
#include "FormLayouts.h"
#include "Unit2.h"
#include "Unit3.h"

// Keeps a label in step with the length of the field's text and opens the other windows. The
// constructor registers controls and handlers by name before it calls Load(). EditInChange
// recounts the whole text each time it runs.
TFormGeneral *FormGeneral = nullptr;

TFormGeneral::TFormGeneral()
    : TForm(FormGeneralLayout)
{
    Bind("ButtonOptions", ButtonOptions);
    Bind("ButtonAbout", ButtonAbout);
    Bind("ButtonExit", ButtonExit);
    Bind("LabelEdit", LabelEdit);
    Bind("EditIn", EditIn);
    Bind("LabelOut", LabelOut);
    Handler("EditInChange", &TFormGeneral::EditInChange);
    Handler("FormCreate", &TFormGeneral::FormCreate);
    Handler("ButtonExitClick", &TFormGeneral::ButtonExitClick);
    Handler("ButtonAboutClick", &TFormGeneral::ButtonAboutClick);
    Handler("ButtonOptionsClick", &TFormGeneral::ButtonOptionsClick);
    Load();
}

void TFormGeneral::EditInChange(TObject *)
{
    LabelOut->SetCaption(u"Длина строки=" + IntToStr(countCharacters(EditIn->Text())));
}

void TFormGeneral::FormCreate(TObject *Sender)
{
    // Counts the initial text too, so the label does not wait for the first edit.
    EditInChange(Sender);
}

void TFormGeneral::ButtonExitClick(TObject *)
{
    Close();
}

void TFormGeneral::ButtonAboutClick(TObject *)
{
    FormAbout->ShowModal();
}

void TFormGeneral::ButtonOptionsClick(TObject *)
{
    // Not modal, unlike the About window: the main window stays usable while this one is open.
    FormOptions->Show();
}
