// A window built from its layout: its frame, controls, tab order, bindings and handlers.
#include "Forms.h"

#include "EditControl.h"
#include "FormWindow.h"
#include "WindowFont.h"
#include "WindowFrame.h"
#include "WindowHandles.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <tuple>

namespace {

constexpr int firstControlId = 100; // clear of IDOK and IDCANCEL, which Enter and Escape send

std::unique_ptr<TControl> makeControl(TControlKind kind)
{
    switch (kind) {
    case TControlKind::Button:
        return std::make_unique<TButton>();
    case TControlKind::Label:
        return std::make_unique<TLabel>();
    case TControlKind::Edit:
        return std::make_unique<TEdit>();
    case TControlKind::GroupBox:
        return std::make_unique<TGroupBox>();
    case TControlKind::RadioButton:
        return std::make_unique<TRadioButton>();
    }
    throw std::logic_error("a control of an unknown kind");
}

const TControlLayout *findControl(const TFormLayout &layout, const char *name)
{
    for (int i = 0; i < layout.controlCount; ++i)
        if (std::string(layout.controls[i].name) == name)
            return &layout.controls[i];
    return nullptr;
}

// The control's place among the window's controls, in tab order: a group
// box's controls follow the group box; a label that names a field stands
// just before it, where screen readers look for the field's name; other
// controls that are no tab stop of their own come last.
std::tuple<int, int, int> tabPlace(const TFormLayout &layout, const TControlLayout &control)
{
    const int noTabStop = 1 << 20;
    if (control.kind == TControlKind::Label && control.focusControl)
        if (const TControlLayout *field = findControl(layout, control.focusControl)) {
            const auto [group, own, after] = tabPlace(layout, *field);
            return {group, own, after - 1};
        }
    const int own = control.tabOrder < 0 ? noTabStop : control.tabOrder;
    if (!control.parent)
        return {own, -1, 1};
    const TControlLayout *parent = findControl(layout, control.parent);
    return {parent && parent->tabOrder >= 0 ? parent->tabOrder : noTabStop, own, 1};
}

bool takesFocus(TControlKind kind) { return kind != TControlKind::Label && kind != TControlKind::GroupBox; }

} // namespace

void TForm::Load()
{
    createWindow();
    buildControls();
    arrangeTabOrder();
    binding_.checkAllFilled();
    if (layout_.onCreate)
        OnCreate = binding_.handlerNamed(layout_.onCreate);
    if (OnCreate)
        OnCreate(this);
}

void TForm::createWindow()
{
    const FrameStyle frame = frameStyleOf(layout_.borderStyle);
    HWND owner = Application && Application->mainForm_ ? Application->mainForm_->window_ : nullptr;
    createFormWindow(*this, frame.style, frame.exStyle, frameRectOf(layout_, frame), owner);
    keepFocusAcrossActivation(window_);
    SetCaption(layout_.caption ? layout_.caption : u"");
    SetColor(color_);
    font_ = createWindowFont();
}

void TForm::buildControls()
{
    for (int i = 0; i < layout_.controlCount; ++i) {
        const TControlLayout &layout = layout_.controls[i];
        int left = layout.left, top = layout.top;
        if (layout.parent) { // placed within its group box, on the window
            const TControlLayout *parent = findControl(layout_, layout.parent);
            if (!parent)
                throw std::logic_error(std::string(layout.name) + " is in " + layout.parent + ", which " +
                                       layout_.name + " does not hold");
            left += parent->left;
            top += parent->top;
        }
        if (layout.focusControl && !findControl(layout_, layout.focusControl))
            throw std::logic_error(std::string(layout_.name) + " has no control " + layout.focusControl + " for " +
                                   layout.name + " to name");
        std::unique_ptr<TControl> control = makeControl(layout.kind);
        control->createWindow(window_, layout, left, top, firstControlId + i);
        SendMessageW(control->window_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        control->fontChanged();
        binding_.fill(layout, control.get());
        connectEvents(layout, control.get());
        controls_.push_back(std::move(control));
    }
}

// Connects the events the layout names to the handlers of those names.
void TForm::connectEvents(const TControlLayout &layout, TControl *control)
{
    if (auto *button = dynamic_cast<TButton *>(control))
        button->OnClick = binding_.handlerNamed(layout.onClick);
    else if (auto *radio = dynamic_cast<TRadioButton *>(control))
        radio->OnClick = binding_.handlerNamed(layout.onClick);
    else if (layout.onClick)
        throw std::logic_error(std::string(layout_.name) + " has a click handler for " + layout.name + ", which is never clicked");
    if (auto *edit = dynamic_cast<TEdit *>(control))
        edit->OnChange = binding_.handlerNamed(layout.onChange);
    else if (layout.onChange)
        throw std::logic_error(std::string(layout_.name) + " has a change handler for " + layout.name + ", which never changes");
}

// The controls' order on the window is their tab order. Every control starts
// a group of its own but a radio button that follows one of the same group
// box, so that arrow keys move only between the radio buttons of one group.
void TForm::arrangeTabOrder()
{
    std::vector<int> order(controls_.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return tabPlace(layout_, layout_.controls[a]) < tabPlace(layout_, layout_.controls[b]);
    });
    const TControlLayout *previous = nullptr;
    for (int index : order) {
        const TControlLayout &layout = layout_.controls[index];
        HWND control = controls_[index]->window_;
        SetWindowPos(control, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        const bool joinsGroup = previous && layout.kind == TControlKind::RadioButton &&
                                previous->kind == TControlKind::RadioButton && layout.parent && previous->parent &&
                                std::string(layout.parent) == previous->parent;
        LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE) & ~LONG_PTR(WS_GROUP | WS_TABSTOP);
        if (!joinsGroup)
            style |= WS_GROUP;
        if (layout.tabOrder >= 0 && takesFocus(layout.kind))
            style |= WS_TABSTOP;
        SetWindowLongPtrW(control, GWL_STYLE, style);
        previous = &layout;
    }
    for (const auto &control : controls_)
        control->tabOrderArranged();
}

TControl *TForm::controlOf(HWND window) const
{
    for (const auto &control : controls_)
        if (control->window_ == window)
            return control.get();
    return nullptr;
}

TControl *TForm::controlWithId(int id) const
{
    const int index = id - firstControlId;
    return index >= 0 && index < static_cast<int>(controls_.size()) ? controls_[index].get() : nullptr;
}
