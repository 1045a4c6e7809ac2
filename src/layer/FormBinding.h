// Which member of a window each control of its layout fills, and which handler each event it names runs.
#pragma once

#include "Events.h"
#include "FormLayout.h"

#include <functional>
#include <vector>

// A window's members and handlers, each by the name its layout gives it. A
// name the layout gives that nothing bears, a member of another kind than its
// control, or a member that no control fills, is an error of the program: it
// throws std::logic_error naming the window and the name.
class FormBinding
{
public:
    explicit FormBinding(const TFormLayout &layout) : layout_(layout) {}

    // The control of this name and kind is given to `member` as it is built.
    template <class Control>
    void member(const char *name, TControlKind kind, Control *&member)
    {
        members_.push_back({name, kind, [&member](TObject *control) { member = static_cast<Control *>(control); }});
    }
    void handler(const char *name, TNotifyEvent handler);

    // Gives a control built from the layout to the member of its name.
    void fill(const TControlLayout &control, TObject *built);
    // The handler of that name; an empty one where the layout names none.
    TNotifyEvent handlerNamed(const char *name) const;
    // After the last control: every member has been filled.
    void checkAllFilled() const;

private:
    struct Member {
        const char *name;
        TControlKind kind;
        std::function<void(TObject *)> fill;
        bool filled = false;
    };
    struct Handler {
        const char *name;
        TNotifyEvent run;
    };
    [[noreturn]] void fail(const char *what, const char *name) const;

    const TFormLayout &layout_;
    std::vector<Member> members_;
    std::vector<Handler> handlers_;
};
