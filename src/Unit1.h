#pragma once

#include "TEdit.h"
#include "TForm.h"

namespace Ui { class FormGeneral; }
class QLabel;
class QPushButton;

// The main window: a line of text and the number of characters it holds.
class TFormGeneral : public TForm
{
    Q_OBJECT

public:
    explicit TFormGeneral(QWidget *parent = nullptr);
    ~TFormGeneral() override;

    QPushButton *ButtonOptions;
    QPushButton *ButtonAbout;
    QPushButton *ButtonExit;
    QLabel *LabelEdit;
    TEdit *EditIn;
    QLabel *LabelOut;

public slots:
    void EditInChange();
    void FormCreate();
    void ButtonExitClick();
    void ButtonAboutClick();
    void ButtonOptionsClick();

private:
    std::unique_ptr<Ui::FormGeneral> ui;
};

extern TFormGeneral *FormGeneral;
