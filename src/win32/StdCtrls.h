// The standard controls of a window on Windows: BUTTON, STATIC and EDIT windows.
#pragma once

#include "Events.h"
#include "FormLayout.h"
#include "String.h"

struct HWND__;
struct HFONT__;

class TForm;

// What every control shares: its window on the form, and what the form asks of
// it when the window reports something.
class TControl : public TObject
{
public:
    TControl(const TControl &) = delete;
    TControl &operator=(const TControl &) = delete;
    ~TControl() override;

protected:
    TControl() = default;
    String windowText() const;
    void setWindowText(const String &text);
    HWND__ *window_ = nullptr;

private:
    friend class TForm;
    friend class TFormWindow;
    friend HWND__ *windowHandle(const TControl &control);

    // Makes the control's window on `form` at the place the form worked out.
    virtual void createWindow(HWND__ *form, const TControlLayout &layout, int left, int top, int id) = 0;
    // A notification code of WM_COMMAND from the control's window.
    virtual void notify(unsigned code) { (void)code; }
    // True where the control shows the window's colour behind its text.
    virtual bool showsWindowColor() const { return false; }
    // The form's font changed; a label that sizes itself measures again.
    virtual void fontChanged() {}
    // The form has set the tab stops and groups of its controls.
    virtual void tabOrderArranged() {}
};

class TButton : public TControl
{
public:
    String Caption() const;
    void SetCaption(const String &caption);
    TNotifyEvent OnClick;

private:
    void createWindow(HWND__ *form, const TControlLayout &layout, int left, int top, int id) override;
    void notify(unsigned code) override;
};

// A line or block of text; one that sizes itself grows with its text.
class TLabel : public TControl
{
public:
    String Caption() const;
    void SetCaption(const String &caption);

private:
    void createWindow(HWND__ *form, const TControlLayout &layout, int left, int top, int id) override;
    bool showsWindowColor() const override { return true; }
    void fontChanged() override { fitToText(); }
    void fitToText();
    bool autoSize_ = false;
};

// The platform's single-line EDIT field.
class TEdit : public TControl
{
public:
    String Text() const;
    void SetText(const String &text);
    TNotifyEvent OnChange;

private:
    void createWindow(HWND__ *form, const TControlLayout &layout, int left, int top, int id) override;
    void notify(unsigned code) override;
};

class TGroupBox : public TControl
{
public:
    String Caption() const;

private:
    void createWindow(HWND__ *form, const TControlLayout &layout, int left, int top, int id) override;
    bool showsWindowColor() const override { return true; }
};

// One of a group of radio buttons: the buttons inside one group box, of which
// exactly one is checked and only that one is a tab stop.
class TRadioButton : public TControl
{
public:
    String Caption() const;
    bool Checked() const;
    void SetChecked(bool checked);
    TNotifyEvent OnClick;

private:
    void createWindow(HWND__ *form, const TControlLayout &layout, int left, int top, int id) override;
    void notify(unsigned code) override;
    bool showsWindowColor() const override { return true; }
    void tabOrderArranged() override;
};
