// The Options window: a colour for all windows and a caption for the main one.
#include "Unit2.h"

#include "FormLayouts.h"
#include "Unit1.h"
#include "Unit3.h"

#include <utility>

// Applies the chosen colour to three windows and the typed caption to the main one, through the
// global form pointers, which must all be set before ButtonIzmenClick runs. ButtonCloseClick
// leaves without applying anything.
TFormOptions *FormOptions = nullptr;

TFormOptions::TFormOptions()
    : TForm(FormOptionsLayout)
{
    Bind("GroupBox1", GroupBox1);
    Bind("RadioButton1", RadioButton1);
    Bind("RadioButton2", RadioButton2);
    Bind("RadioButton3", RadioButton3);
    Bind("RadioButton4", RadioButton4);
    Bind("Label1", Label1);
    Bind("EditCaption", EditCaption);
    Bind("ButtonClose", ButtonClose);
    Bind("ButtonIzmen", ButtonIzmen);
    Handler("ButtonCloseClick", &TFormOptions::ButtonCloseClick);
    Handler("ButtonIzmenClick", &TFormOptions::ButtonIzmenClick);
    Load();
}

void TFormOptions::ButtonCloseClick(TObject *)
{
    Close();
}

void TFormOptions::ButtonIzmenClick(TObject *)
{
    const std::pair<TRadioButton *, TColor> choices[] = {
        {RadioButton1, clWhite}, {RadioButton2, clRed}, {RadioButton3, clAqua}, {RadioButton4, clYellow}};
    // With no button checked, the main window's present colour stays and spreads to the other two.
    TColor color = FormGeneral->Color();
    // With RadioButton2 checked, color ends as clRed.
    for (const auto &[button, choice] : choices)
        if (button->Checked())
            color = choice;

    FormGeneral->SetColor(color);
    FormOptions->SetColor(color);
    FormAbout->SetColor(color);
    // Taken as typed: an empty field gives an empty caption.
    FormGeneral->SetCaption(EditCaption->Text());
    Close();
}
