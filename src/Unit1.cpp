// The main window: the field, the length label and the buttons to the other windows.
#include "Unit1.h"

#include "CharacterCount.h"
#include "Utf16View.h"
#include "Unit2.h"
#include "Unit3.h"
#include "ui_FormGeneral.h"

TFormGeneral *FormGeneral = nullptr;

TFormGeneral::TFormGeneral(QWidget *parent)
    : TForm(parent), ui(std::make_unique<Ui::FormGeneral>())
{
    ui->setupUi(this);
    // The form's top widget is this class, so the ui header includes this one's
    // and cannot be inherited from: the controls are named here instead.
    ButtonOptions = ui->ButtonOptions;
    ButtonAbout = ui->ButtonAbout;
    ButtonExit = ui->ButtonExit;
    LabelEdit = ui->LabelEdit;
    EditIn = ui->EditIn;
    LabelOut = ui->LabelOut;
    FinishCreate();
}

TFormGeneral::~TFormGeneral() = default;

void TFormGeneral::EditInChange()
{
    LabelOut->setText(QStringLiteral("Длина строки=") + QString::number(countCharacters(utf16View(EditIn->text()))));
    LabelOut->adjustSize(); // grows to the right with its text
}

void TFormGeneral::FormCreate()
{
    EditInChange();
}

void TFormGeneral::ButtonExitClick()
{
    Close();
}

void TFormGeneral::ButtonAboutClick()
{
    FormAbout->ShowModal();
}

void TFormGeneral::ButtonOptionsClick()
{
    FormOptions->Show();
}
