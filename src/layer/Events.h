// What sends an event, and the handlers that receive one.
#pragma once

#include <functional>

// Every window and control: what a handler is told sent the event.
class TObject
{
public:
    virtual ~TObject() = default;
};

// A handler of a window's or a control's event, given its sender.
using TNotifyEvent = std::function<void(TObject *Sender)>;
