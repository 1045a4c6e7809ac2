// The About window.
#include "Unit3.h"

#include "FormLayouts.h"

// Closes on its one button; the constructor registers the control and handler names before it
// calls Load().
TFormAbout *FormAbout = nullptr;

TFormAbout::TFormAbout()
    : TForm(FormAboutLayout)
{
    Bind("LabelInfo", LabelInfo);
    Bind("LabelAutor", LabelAutor);
    Bind("ButtonClose", ButtonClose);
    Handler("ButtonCloseClick", &TFormAbout::ButtonCloseClick);
    Load();
}

void TFormAbout::ButtonCloseClick(TObject *)
{
    Close();
}
