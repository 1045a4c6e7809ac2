// A window of the program on Windows, built from its layout.
#pragma once

#include "Events.h"
#include "FormBinding.h"
#include "FormLayout.h"
#include "ModalResult.h"
#include "StdCtrls.h"
#include "String.h"
#include "TColor.h"

#include <memory>
#include <vector>

struct HWND__;
struct HBRUSH__;
struct HFONT__;

// A top-level window built from its layout: its controls, colour and caption,
// and how it is shown and closed. Closing a window hides it; closing the main
// window ends the program.
class TForm : public TObject
{
public:
    TForm(const TForm &) = delete;
    TForm &operator=(const TForm &) = delete;
    ~TForm() override;

    String Caption() const;
    void SetCaption(const String &caption);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    // Makes the window visible and brings it to the front, without modality.
    void Show();
    // Shows the window and keeps the program's other windows from input until
    // it is closed; returns mrCancel.
    int ShowModal();
    // Hides the window; the main window's Close ends the program.
    void Close();
    TNotifyEvent OnCreate;

protected:
    explicit TForm(const TFormLayout &layout);

    // The member each control of the layout fills, by the control's name;
    // bound before Load().
    void Bind(const char *controlName, TButton *&member) { binding_.member(controlName, TControlKind::Button, member); }
    void Bind(const char *controlName, TLabel *&member) { binding_.member(controlName, TControlKind::Label, member); }
    void Bind(const char *controlName, TEdit *&member) { binding_.member(controlName, TControlKind::Edit, member); }
    void Bind(const char *controlName, TGroupBox *&member)
    {
        binding_.member(controlName, TControlKind::GroupBox, member);
    }
    void Bind(const char *controlName, TRadioButton *&member)
    {
        binding_.member(controlName, TControlKind::RadioButton, member);
    }
    // The handler of that name, for the events the layout names it for.
    template <class Form>
    void Handler(const char *name, void (Form::*handler)(TObject *))
    {
        Form *form = static_cast<Form *>(this);
        binding_.handler(name, [form, handler](TObject *sender) { (form->*handler)(sender); });
    }

    // Builds the window and every control of its layout, fills the bound
    // members, connects the events the layout names, and fires OnCreate.
    void Load();

private:
    friend class TFormWindow;
    friend HWND__ *windowHandle(const TForm &form);

    void createWindow();
    void buildControls();
    void arrangeTabOrder();
    void connectEvents(const TControlLayout &layout, TControl *control);
    TControl *controlOf(HWND__ *window) const;
    TControl *controlWithId(int id) const;
    bool isMainForm() const;
    void hide();

    const TFormLayout &layout_;
    HWND__ *window_ = nullptr;
    HBRUSH__ *brush_ = nullptr; // the window's colour, behind the controls that show it
    HFONT__ *font_ = nullptr;   // the font of the window and all its controls
    TColor color_;
    std::vector<std::unique_ptr<TControl>> controls_; // in the layout's order
    FormBinding binding_;
    bool modal_ = false;
};
