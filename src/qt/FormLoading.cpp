// A window built from its layout: its controls, their members and handlers, its place, size and frame.
#include "TForm.h"

#include "BorderStyle.h"
#include "ControlStyle.h"
#include "StdCtrls.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

QString textOf(const char16_t *text)
{
    return text ? QString::fromUtf16(text) : QString();
}

// A label and the control it names, as screen readers tell them.
void linkLabel(QWidget *form, const TControlLayout &label)
{
    // Both are looked up by object name, so linking must wait until the controls are built; a
    // missing one throws.
    auto *named = form->findChild<TLabel *>(QLatin1String(label.name));
    auto *control = form->findChild<QWidget *>(QLatin1String(label.focusControl));
    if (!named || !control)
        throw std::logic_error(form->objectName().toStdString() + " has no label " + label.name + " for "
                               + label.focusControl);
    named->setBuddy(control);
}

bool sameName(const char *one, const char *other)
{
    // Two null names are equal, and null never equals a real name: a null parent thus matches only
    // controls that stand directly in the window.
    return one && other ? std::strcmp(one, other) == 0 : one == other;
}

// Tab visits the controls by their tab order within their parent, a group
// box's controls where the group box stands.
void appendTabStops(const TFormLayout &layout, const char *parent, std::vector<const char *> &names)
{
    std::vector<const TControlLayout *> stops;
    // A group box with a negative tab order is dropped here, and its contents with it, since only
    // the groups kept are descended into.
    for (int i = 0; i < layout.controlCount; ++i)
        if (sameName(layout.controls[i].parent, parent) && layout.controls[i].tabOrder >= 0)
            stops.push_back(&layout.controls[i]);
    // Controls with equal tab orders keep their creation order.
    std::stable_sort(stops.begin(), stops.end(),
                     [](const auto *one, const auto *other) { return one->tabOrder < other->tabOrder; });
    // With edit A at 0, group G at 1 holding radios R and S, and button B at 2, the names come out
    // A, R, S, B; G itself is not added.
    for (const TControlLayout *control : stops) {
        if (control->kind == TControlKind::GroupBox)
            appendTabStops(layout, control->name, names);
        else
            names.push_back(control->name);
    }
}

} // namespace

void TForm::Bind(const char *controlName, TButton *&member)
{
    // The overload chosen by the pointer's type supplies the kind, so the two agree, as the cast
    // in FormBinding::member needs.
    binding_.member(controlName, TControlKind::Button, member);
}

void TForm::Bind(const char *controlName, TLabel *&member)
{
    binding_.member(controlName, TControlKind::Label, member);
}

void TForm::Bind(const char *controlName, TEdit *&member)
{
    binding_.member(controlName, TControlKind::Edit, member);
}

void TForm::Bind(const char *controlName, TGroupBox *&member)
{
    binding_.member(controlName, TControlKind::GroupBox, member);
}

void TForm::Bind(const char *controlName, TRadioButton *&member)
{
    binding_.member(controlName, TControlKind::RadioButton, member);
}

void TForm::Load()
{
    setObjectName(QLatin1String(layout_.name));
    setWindowTitle(textOf(layout_.caption));
    // Members and handlers must be bound before this, as build looks them up by name and throws
    // where one is missing.
    for (int i = 0; i < layout_.controlCount; ++i)
        build(layout_.controls[i], parentOf(layout_.controls[i]));
    binding_.checkAllFilled();
    // A second pass, because a label may come before its field in creation order.
    for (int i = 0; i < layout_.controlCount; ++i)
        if (layout_.controls[i].focusControl)
            linkLabel(this, layout_.controls[i]);
    applyTabOrder();
    applyWindowLayout();
    useControlStyle(this);
    // Run last, so that the handler meets filled members, the tab order and the window's size and
    // frame.
    OnCreate = binding_.handlerNamed(layout_.onCreate);
    if (OnCreate)
        OnCreate(this);
}

QWidget *TForm::parentOf(const TControlLayout &control)
{
    if (!control.parent)
        return this;
    // Finds only a group box already built, so the layout must list a group ahead of its controls;
    // nested groups are found too, as the search is recursive.
    auto *group = findChild<TGroupBox *>(QLatin1String(control.parent));
    if (!group)
        throw std::logic_error(std::string(layout_.name) + " has no group box " + control.parent + " before "
                               + control.name);
    return group;
}

template <class Control, class... Settings>
Control *TForm::make(const TControlLayout &control, QWidget *parent, Settings... settings)
{
    auto *made = new Control(parent, settings...);
    made->setObjectName(QLatin1String(control.name));
    made->setGeometry(control.left, control.top, control.width, control.height);
    binding_.fill(control, made);
    return made;
}

void TForm::build(const TControlLayout &control, QWidget *parent)
{
    const QString caption = textOf(control.caption);
    switch (control.kind) {
    case TControlKind::Button: {
        auto *button = make<TButton>(control, parent);
        button->setText(caption);
        button->OnClick = binding_.handlerNamed(control.onClick);
        return;
    }
    case TControlKind::Label: {
        auto *label = make<TLabel>(control, parent, control.autoSize);
        label->setWordWrap(control.wordWrap);
        label->SetCaption(caption.toStdU16String());
        return;
    }
    case TControlKind::Edit: {
        auto *edit = make<TEdit>(control, parent);
        edit->setText(caption); // before its handler: the text it starts with is no change
        edit->OnChange = binding_.handlerNamed(control.onChange);
        return;
    }
    case TControlKind::GroupBox:
        make<TGroupBox>(control, parent)->setTitle(caption);
        return;
    case TControlKind::RadioButton: {
        auto *radio = make<TRadioButton>(control, parent);
        radio->setText(caption);
        // Set while OnClick is still empty, so the starting state cannot run this button's
        // handler.
        radio->setChecked(control.checked);
        radio->OnClick = binding_.handlerNamed(control.onClick);
        return;
    }
    }
    throw std::logic_error(std::string(layout_.name) + " has a control of no known kind: " + control.name);
}

void TForm::applyTabOrder()
{
    std::vector<const char *> names;
    appendTabStops(layout_, nullptr, names);
    // Chains neighbours: A, R, S, B gives A to R, R to S, S to B. Starting at 1 makes no call for
    // fewer than two names.
    for (size_t i = 1; i < names.size(); ++i)
        QWidget::setTabOrder(findChild<QWidget *>(QLatin1String(names[i - 1])),
                             findChild<QWidget *>(QLatin1String(names[i])));
}

void TForm::applyWindowLayout()
{
    // A QSize is empty when either side is zero or less, so a layout giving only one outer
    // dimension falls back to the client size.
    const QSize outer(layout_.outerWidth, layout_.outerHeight);
    // The whole frame's size, until a window manager frames the window.
    resize(outer.isEmpty() ? QSize(layout_.clientWidth, layout_.clientHeight) : outer);
    // After the resize, because a fixed frame is fixed at the size the window has at that moment.
    applyBorderStyle(this, layout_.borderStyle);
    move(layout_.left, layout_.top);
    frameFitting_.setOuterSize(outer);
    frameFitting_.placed();
}
