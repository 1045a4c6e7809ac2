// The subclass that makes an EDIT control edit whole characters, and the one that keeps a window's focus.
#include "EditControl.h"

#include "CharacterCount.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <utility>

namespace {

constexpr UINT_PTR wholeCharacterSubclass = 1;
constexpr UINT_PTR focusSubclass = 2;
constexpr const wchar_t *keptFocusProperty = L"DlinaStroki.KeptFocus";

// What the subclass knows of one control beyond what the control tells: which
// end of the selection is the caret (EM_GETSEL gives only the lower end
// first), and the high half of a surrogate pair typed, waiting for its low half.
struct EditState {
    DWORD anchor = 0;
    DWORD caret = 0;
    wchar_t pendingHigh = 0;
};

struct Selection {
    DWORD anchor;
    DWORD caret;
    DWORD start() const { return std::min(anchor, caret); }
    DWORD end() const { return std::max(anchor, caret); }
    bool empty() const { return anchor == caret; }
};

bool isHighSurrogate(wchar_t unit) { return (unit & 0xFC00) == 0xD800; }
bool isLowSurrogate(wchar_t unit) { return (unit & 0xFC00) == 0xDC00; }
bool keyDown(int key) { return GetKeyState(key) < 0; }

std::u16string textOf(HWND edit)
{
    std::u16string text(std::size_t(GetWindowTextLengthW(edit)), u'\0');
    if (!text.empty())
        text.resize(std::size_t(GetWindowTextW(edit, reinterpret_cast<wchar_t *>(text.data()), int(text.size()) + 1)));
    return text;
}

// The selection, with the caret where this subclass last put it unless the
// selection has changed since (by the mouse, say): then the caret is at its end.
Selection selectionOf(HWND edit, EditState &state)
{
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    if (std::min(state.anchor, state.caret) != start || std::max(state.anchor, state.caret) != end) {
        state.anchor = start;
        state.caret = end;
    }
    return {state.anchor, state.caret};
}

void select(HWND edit, DWORD anchor, DWORD caret)
{
    SendMessageW(edit, EM_SETSEL, anchor, caret);
    SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

DWORD previousBreak(std::u16string_view text, DWORD position)
{
    return position == 0 ? 0 : DWORD(wholeCharactersFitting(text, std::ptrdiff_t(position) - 1));
}

// Left or Right, Shift extending the selection. Without Shift a selection
// collapses to its edge on that side, as the platform's fields do on Windows.
void step(HWND edit, EditState &state, bool forward)
{
    const std::u16string text = textOf(edit);
    const Selection selection = selectionOf(edit, state);
    const bool extend = keyDown(VK_SHIFT);
    DWORD caret;
    if (!extend && !selection.empty())
        caret = forward ? selection.end() : selection.start();
    else
        caret = forward ? DWORD(nextCharacterBreak(text, selection.caret)) : previousBreak(text, selection.caret);
    select(edit, extend ? selection.anchor : caret, caret);
}

// Backspace (forward false) or Delete without a selection: the whole character
// before or after the caret goes. With a selection the platform removes it.
bool removeCharacter(HWND edit, EditState &state, bool forward)
{
    const Selection selection = selectionOf(edit, state);
    if (!selection.empty())
        return false;
    const std::u16string text = textOf(edit);
    const DWORD other = forward ? DWORD(nextCharacterBreak(text, selection.caret)) : previousBreak(text, selection.caret);
    if (other != selection.caret) {
        select(edit, other, selection.caret);
        DefSubclassProc(edit, EM_REPLACESEL, TRUE, LPARAM(L""));
    }
    return true;
}

// Puts `text` in place of the selection, cut before the first character that
// would take the field past its maximum.
void replaceSelection(HWND edit, EditState &state, std::u16string text, BOOL canUndo)
{
    const Selection selection = selectionOf(edit, state);
    const auto maximum = std::ptrdiff_t(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0));
    const std::ptrdiff_t kept = GetWindowTextLengthW(edit) - std::ptrdiff_t(selection.end() - selection.start());
    text.resize(std::size_t(wholeCharactersFitting(text, maximum - kept)));
    DefSubclassProc(edit, EM_REPLACESEL, canUndo, LPARAM(text.c_str()));
}

// A paste takes the clipboard's text up to its first line break, as the
// platform's single-line field does.
void paste(HWND edit, EditState &state)
{
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(edit))
        return;
    std::u16string text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto *units = static_cast<const char16_t *>(GlobalLock(data))) {
            text = units;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    text.resize(std::min(text.size(), text.find_first_of(u"\r\n")));
    replaceSelection(edit, state, std::move(text), TRUE);
}

// A typed unit: the two halves of a surrogate pair go in together or not at
// all; a half without its other half goes nowhere.
LRESULT typed(HWND edit, EditState &state, WPARAM unit, LPARAM flags)
{
    const wchar_t high = std::exchange(state.pendingHigh, 0);
    if (isHighSurrogate(wchar_t(unit))) {
        state.pendingHigh = wchar_t(unit);
        return 0;
    }
    if (isLowSurrogate(wchar_t(unit))) {
        if (high)
            replaceSelection(edit, state, {char16_t(high), char16_t(unit)}, TRUE);
        return 0;
    }
    const Selection selection = selectionOf(edit, state);
    const auto maximum = DWORD(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0));
    if (DWORD(GetWindowTextLengthW(edit)) - (selection.end() - selection.start()) >= maximum)
        return 0;
    return DefSubclassProc(edit, WM_CHAR, unit, flags);
}

bool isEnterOrEscape(UINT message, WPARAM key)
{
    return ((message == WM_KEYDOWN || message == WM_KEYUP) && (key == VK_RETURN || key == VK_ESCAPE))
        || (message == WM_CHAR && (key == L'\r' || key == L'\n' || key == 0x1B));
}

LRESULT keyDownMessage(HWND edit, EditState &state, WPARAM key, LPARAM flags)
{
    if (!keyDown(VK_CONTROL)) {
        switch (key) {
        case VK_LEFT:
        case VK_UP:
            step(edit, state, false);
            return 0;
        case VK_RIGHT:
        case VK_DOWN:
            step(edit, state, true);
            return 0;
        case VK_DELETE:
            if (!keyDown(VK_SHIFT) && removeCharacter(edit, state, true))
                return 0;
            break;
        }
    }
    return DefSubclassProc(edit, WM_KEYDOWN, key, flags);
}

LRESULT charMessage(HWND edit, EditState &state, WPARAM unit, LPARAM flags)
{
    switch (unit) {
    case 0x01: // Ctrl+A
        select(edit, 0, DWORD(GetWindowTextLengthW(edit)));
        return 0;
    case 0x08: // Backspace
        if (removeCharacter(edit, state, false))
            return 0;
        return DefSubclassProc(edit, WM_CHAR, unit, flags);
    case 0x7F: // Ctrl+Backspace: the platform's word step
        return DefSubclassProc(edit, WM_CHAR, unit, flags);
    }
    return typed(edit, state, unit, flags);
}

LRESULT CALLBACK wholeCharacterEdit(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    auto &state = *reinterpret_cast<EditState *>(data);
    if (isEnterOrEscape(message, wParam))
        return 0;
    switch (message) {
    case WM_GETDLGCODE: {
        const auto *asked = reinterpret_cast<const MSG *>(lParam);
        const LRESULT code = DefSubclassProc(edit, message, wParam, lParam);
        return asked && isEnterOrEscape(asked->message, asked->wParam) ? code | DLGC_WANTMESSAGE : code;
    }
    case WM_KEYDOWN:
        return keyDownMessage(edit, state, wParam, lParam);
    case WM_CHAR:
        return charMessage(edit, state, wParam, lParam);
    case EM_SETSEL: { // the order of the two ends says which is the caret
        const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
        DWORD start = 0;
        DWORD end = 0;
        SendMessageW(edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
        const bool backwards = int(wParam) >= 0 && int(lParam) >= 0 && wParam > WPARAM(lParam);
        state.anchor = backwards ? end : start;
        state.caret = backwards ? start : end;
        return result;
    }
    case EM_REPLACESEL:
        replaceSelection(edit, state, lParam ? reinterpret_cast<const char16_t *>(lParam) : u"", BOOL(wParam));
        return 0;
    case WM_PASTE:
        if (!(GetWindowLongW(edit, GWL_STYLE) & ES_READONLY))
            paste(edit, state);
        return 0;
    case WM_NCDESTROY:
        RemoveWindowSubclass(edit, wholeCharacterEdit, wholeCharacterSubclass);
        delete &state;
        break;
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}

LRESULT CALLBACK focusKeeping(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus && IsChild(window, focus))
            SetPropW(window, keptFocusProperty, focus);
    } else if (message == WM_ACTIVATE && !HIWORD(wParam)) { // active again, not minimised
        const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
        const auto kept = static_cast<HWND>(GetPropW(window, keptFocusProperty));
        if (kept && IsWindow(kept) && IsChild(window, kept) && IsWindowEnabled(kept))
            SetFocus(kept);
        return result;
    } else if (message == WM_NCDESTROY) {
        RemovePropW(window, keptFocusProperty);
        RemoveWindowSubclass(window, focusKeeping, focusSubclass);
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

} // namespace

void makeWholeCharacterEdit(HWND edit)
{
    SendMessageW(edit, EM_SETLIMITTEXT, fieldMaximum, 0);
    SetWindowSubclass(edit, wholeCharacterEdit, wholeCharacterSubclass, DWORD_PTR(new EditState));
}

void keepFocusAcrossActivation(HWND window)
{
    SetWindowSubclass(window, focusKeeping, focusSubclass, 0);
}
