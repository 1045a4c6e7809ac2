// The About window.
#include "Unit3.h"

#include "ui_FormAbout.h"

TFormAbout *FormAbout = nullptr;

TFormAbout::TFormAbout(QWidget *parent)
    : TForm(parent), ui(std::make_unique<Ui::FormAbout>())
{
    ui->setupUi(this);
    // The form's top widget is this class, so the ui header includes this one's
    // and cannot be inherited from: the controls are named here instead.
    LabelInfo = ui->LabelInfo;
    LabelAutor = ui->LabelAutor;
    ButtonClose = ui->ButtonClose;
    FinishCreate();
}

TFormAbout::~TFormAbout() = default;

void TFormAbout::ButtonCloseClick()
{
    Close();
}
