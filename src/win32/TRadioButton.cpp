// A radio button of a group: checking one clears the others and makes it the group's one tab stop.
#include "StdCtrls.h"

#include "ControlWindow.h"

#include <vector>

namespace {

bool isRadioButton(HWND window)
{
    const LONG_PTR kind = GetWindowLongPtrW(window, GWL_STYLE) & BS_TYPEMASK;
    return kind == BS_AUTORADIOBUTTON || kind == BS_RADIOBUTTON;
}

// The radio buttons of the group `member` is in: its siblings from the one
// that starts the group (WS_GROUP) up to the one that starts the next group.
std::vector<HWND> groupOf(HWND member)
{
    HWND first = member;
    while (!(GetWindowLongPtrW(first, GWL_STYLE) & WS_GROUP)) {
        HWND previous = GetWindow(first, GW_HWNDPREV);
        if (!previous)
            break;
        first = previous;
    }
    std::vector<HWND> group;
    for (HWND window = first; window; window = GetWindow(window, GW_HWNDNEXT)) {
        if (window != first && (GetWindowLongPtrW(window, GWL_STYLE) & WS_GROUP))
            break;
        if (isRadioButton(window))
            group.push_back(window);
    }
    return group;
}

void setTabStop(HWND window, bool tabStop)
{
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    SetWindowLongPtrW(window, GWL_STYLE, tabStop ? style | WS_TABSTOP : style & ~LONG_PTR(WS_TABSTOP));
}

bool isChecked(HWND window) { return SendMessageW(window, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// Only the checked button of a group is a tab stop; where none is checked,
// the first one is, so that the group can still be reached.
void updateTabStops(HWND member)
{
    const std::vector<HWND> group = groupOf(member);
    bool anyChecked = false;
    for (HWND button : group)
        anyChecked = anyChecked || isChecked(button);
    for (HWND button : group)
        setTabStop(button, anyChecked ? isChecked(button) : button == group.front());
}

} // namespace

String TRadioButton::Caption() const { return windowText(); }

bool TRadioButton::Checked() const { return isChecked(window_); }

void TRadioButton::SetChecked(bool checked)
{
    if (checked)
        for (HWND button : groupOf(window_))
            if (button != window_)
                SendMessageW(button, BM_SETCHECK, BST_UNCHECKED, 0);
    SendMessageW(window_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    updateTabStops(window_);
}

void TRadioButton::createWindow(HWND form, const TControlLayout &layout, int left, int top, int id)
{
    window_ = createControlWindow(form, L"BUTTON", BS_AUTORADIOBUTTON, 0, layout, left, top, id);
    if (layout.checked)
        SendMessageW(window_, BM_SETCHECK, BST_CHECKED, 0);
}

void TRadioButton::tabOrderArranged() { updateTabStops(window_); }

void TRadioButton::notify(unsigned code)
{
    if (code != BN_CLICKED)
        return;
    updateTabStops(window_);
    if (OnClick)
        OnClick(this);
}
