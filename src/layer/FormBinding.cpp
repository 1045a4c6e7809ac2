// A window's members and handlers found by the names its layout gives them.
#include "FormBinding.h"

#include <cstring>
#include <stdexcept>
#include <string>

void FormBinding::handler(const char *name, TNotifyEvent handler)
{
    // Only the pointer to the name is kept, so the name must outlive the binding; of two handlers
    // with one name, handlerNamed finds the first.
    handlers_.push_back({name, std::move(handler)});
}

void FormBinding::fill(const TControlLayout &control, TObject *built)
{
    for (Member &member : members_) {
        if (std::strcmp(member.name, control.name) != 0)
            continue;
        // The stored setter uses static_cast, which checks nothing; this comparison of kinds is
        // what keeps a member from pointing at a control of another class.
        if (member.kind != control.kind)
            fail("has a member of another kind for its control", control.name);
        if (member.filled)
            fail("has two controls for its member", control.name);
        member.fill(built);
        member.filled = true;
        return;
    }
    fail("has no member for its control", control.name);
}

TNotifyEvent FormBinding::handlerNamed(const char *name) const
{
    // An event left unset in the layout is no error, unlike a name that no handler bears.
    if (!name)
        return {};
    for (const Handler &handler : handlers_)
        if (std::strcmp(handler.name, name) == 0)
            return handler.run;
    fail("has no handler", name);
}

void FormBinding::checkAllFilled() const
{
    for (const Member &member : members_)
        if (!member.filled)
            fail("has no control for its member", member.name);
}

void FormBinding::fail(const char *what, const char *name) const
{
    throw std::logic_error(std::string(layout_.name) + ' ' + what + ' ' + name);
}
