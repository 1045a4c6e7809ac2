#pragma once

#include "Events.h"
#include "FormBinding.h"
#include "FormLayout.h"
#include "FrameFitting.h"
#include "ModalResult.h"
#include "String.h"
#include "TColor.h"

#include <QWidget>

class QEventLoop;
class TButton;
class TEdit;
class TGroupBox;
class TLabel;
class TRadioButton;

// What every window of the program shares: it is built from its layout, has
// the window defaults, a colour and a caption, and is shown and closed. A
// window is made once and lives until the program ends; closing it only
// hides it, but closing the main window ends the program.
class TForm : public QWidget, public TObject
{
    Q_OBJECT

public:
    String Caption() const { return windowTitle().toStdU16String(); }
    // An empty caption leaves the title bar empty, though the toolkit would
    // show the program's name there.
    void SetCaption(const String &caption);

    TColor Color() const { return color_; }
    void SetColor(TColor color);

    // Makes the window visible and brings it to the front.
    void Show();
    // Shows the window and takes all input of the program's other windows until
    // it is hidden again; returns how it was closed: mrCancel, by Close() or by
    // the frame's close box.
    int ShowModal();
    bool IsModal() const { return modalLoop_ != nullptr; }
    // Hides the window; for the main window, ends the program.
    void Close() { close(); }

    // Runs once, after the window's controls have been built.
    TNotifyEvent OnCreate;

    const TFormLayout &Layout() const { return layout_; }

    // The window this one belongs to: the window manager (or the Wayland
    // compositor) keeps it above that one and treats the two as one program.
    TForm *PopupParent() const { return popupParent_; }
    void SetPopupParent(TForm *parent) { popupParent_ = parent; }

    // Font every window and its controls start with.
    static QFont defaultFont();

signals:
    // Emitted when the window is closed (by Close() or its close box).
    void Closing();

protected:
    explicit TForm(const TFormLayout &layout);

    // The member each control of the layout fills, by the control's name;
    // bound before Load().
    void Bind(const char *controlName, TButton *&member);
    void Bind(const char *controlName, TLabel *&member);
    void Bind(const char *controlName, TEdit *&member);
    void Bind(const char *controlName, TGroupBox *&member);
    void Bind(const char *controlName, TRadioButton *&member);
    // The handler of that name, for the events the layout names it for.
    template <class Form>
    void Handler(const char *name, void (Form::*handler)(TObject *))
    {
        Form *form = static_cast<Form *>(this);
        binding_.handler(name, [form, handler](TObject *sender) { (form->*handler)(sender); });
    }
    // Builds every control of the layout, fills the bound members, connects
    // the events the layout names to their handlers, applies the window's
    // place, size and frame, then runs OnCreate.
    void Load();

    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build(const TControlLayout &control, QWidget *parent);
    // A control of the layout, in its place, given to its member.
    template <class Control, class... Settings>
    Control *make(const TControlLayout &control, QWidget *parent, Settings... settings);
    QWidget *parentOf(const TControlLayout &control);
    void applyTabOrder();
    void applyWindowLayout();

    const TFormLayout &layout_;
    FormBinding binding_;
    TColor color_ = clBtnFace;
    TForm *popupParent_ = nullptr;
    QEventLoop *modalLoop_ = nullptr;
    FrameFitting frameFitting_;
};
