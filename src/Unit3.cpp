#include "Unit3.h"

#include "ui_FormAbout.h"

TFormAbout *FormAbout = nullptr;

TFormAbout::TFormAbout(QWidget *parent)
    : TForm(parent), ui(std::make_unique<Ui::FormAbout>())
{
    ui->setupUi(this);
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
