// The Options window: a colour for all windows and a caption for the main one.
#include "Unit2.h"

#include "Unit1.h"
#include "Unit3.h"
#include "ui_FormOptions.h"

TFormOptions *FormOptions = nullptr;

TFormOptions::TFormOptions(QWidget *parent)
    : TForm(parent), ui(std::make_unique<Ui::FormOptions>())
{
    ui->setupUi(this);
    // The form's top widget is this class, so the ui header includes this one's
    // and cannot be inherited from: the controls are named here instead.
    GroupBox1 = ui->GroupBox1;
    RadioButton1 = ui->RadioButton1;
    RadioButton2 = ui->RadioButton2;
    RadioButton3 = ui->RadioButton3;
    RadioButton4 = ui->RadioButton4;
    Label1 = ui->Label1;
    EditCaption = ui->EditCaption;
    ButtonClose = ui->ButtonClose;
    ButtonIzmen = ui->ButtonIzmen;
    FinishCreate();
}

TFormOptions::~TFormOptions() = default;

void TFormOptions::ButtonCloseClick()
{
    Close();
}

void TFormOptions::ButtonIzmenClick()
{
    const std::pair<QRadioButton *, TColor> choices[] = {
        {RadioButton1, clWhite}, {RadioButton2, clRed}, {RadioButton3, clAqua}, {RadioButton4, clYellow}};
    TColor color = FormGeneral->Color();
    for (const auto &[button, choice] : choices)
        if (button->isChecked())
            color = choice;

    FormGeneral->SetColor(color);
    FormOptions->SetColor(color);
    FormAbout->SetColor(color);
    FormGeneral->SetCaption(EditCaption->text());
    Close();
}
