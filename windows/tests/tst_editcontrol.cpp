// The field's EDIT subclass driven by window messages: whole-character steps and
// deletions, Ctrl+A, the maximum, Enter and Escape, and focus across activation.
#include "EditControl.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

int passed = 0;
int failed = 0;

// Each case is named before it runs, so that a program that faults names where.
void starting(const char *name)
{
    std::fprintf(stderr, "case: %s\n", name);
    std::fflush(stderr);
}

void check(bool ok, const char *name, const char *what)
{
    // The conditional yields the counter itself, not a copy, so one increment serves both
    // outcomes.
    ++(ok ? passed : failed);
    if (!ok)
        std::printf("FAIL: %s: %s\n", name, what);
}

// The main window's own test double: it counts the commands it is sent, as
// a button pressed by Enter or Escape would send one.
int commandsReceived = 0;

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // BN_CLICKED is 0, while the notifications an EDIT sends its parent, such as EN_CHANGE, have a
    // nonzero high word. With field ids 100 and 101, ordinary editing therefore adds nothing to
    // the count.
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL || HIWORD(wParam) == BN_CLICKED))
        ++commandsReceived;
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND makeWindow(const wchar_t *caption, int left)
{
    // The class is registered on the first call and its atom kept, because the focus test makes a
    // second window of the same class.
    static const ATOM windowClass = [] {
        WNDCLASSW description{};
        description.lpfnWndProc = windowProcedure;
        description.hInstance = GetModuleHandleW(nullptr);
        description.lpszClassName = L"EditControlTest";
        description.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
        return RegisterClassW(&description);
    }();
    HWND window = CreateWindowExW(0, MAKEINTATOM(windowClass), caption, WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                  left, 100, 420, 180, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    return window;
}

// Where Wine does otherwise than Windows, and what these tests do about it.
struct WineDifference {
    const char *what;
    bool (*applies)();
    const wchar_t *fieldFont; // the font the fields take there
};

bool underWine()
{
    // Wine's ntdll exports this function and the one in Windows does not, so its presence tells
    // them apart at run time.
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// Each row pairs a condition with the font that avoids the trouble. A new difference is added as a
// row, and fieldFont() takes the first one that applies.
const WineDifference wineDifferences[] = {
    {"Wine's 64-bit Uniscribe faults positioning marks (GPOS mark to mark) of fonts such as Liberation Sans, "
     "the one it gives an EDIT for Cyrillic; DejaVu Sans it lays out",
     [] { return sizeof(void *) == 8 && underWine(); }, L"DejaVu Sans"},
};

// The font of the fields where a difference asks for one; else the system's.
HFONT fieldFont()
{
    for (const WineDifference &difference : wineDifferences)
        if (difference.applies())
            return CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                               difference.fieldFont);
    // Null tells makeEdit() to send no WM_SETFONT, so the field keeps the font it was created
    // with.
    return nullptr;
}

HWND makeEdit(HWND parent, int top, int id)
{
    HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                                16, top, 377, 21, parent, HMENU(INT_PTR(id)), GetModuleHandleW(nullptr), nullptr);
    // Created once and shared by the fields. It has to outlive them, since a control does not own
    // the font it is given.
    static const HFONT font = fieldFont();
    if (font)
        SendMessageW(edit, WM_SETFONT, WPARAM(font), FALSE);
    makeWholeCharacterEdit(edit);
    return edit;
}

// Lets the windows take what is queued for them, the X server's events included.
void settle(int milliseconds = 100)
{
    const DWORD until = GetTickCount() + DWORD(milliseconds);
    do {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(5);
    } while (GetTickCount() < until);
}

std::u16string textOf(HWND edit)
{
    // Sized in UTF-16 units without the terminator; the + 1 below lets the call write its null
    // over the one the string already keeps at its end.
    std::u16string text(std::size_t(GetWindowTextLengthW(edit)), u'\0');
    GetWindowTextW(edit, reinterpret_cast<wchar_t *>(text.data()), int(text.size()) + 1);
    return text;
}

void setText(HWND edit, const std::u16string &text, DWORD anchor, DWORD caret)
{
    SetWindowTextW(edit, reinterpret_cast<const wchar_t *>(text.c_str()));
    // The first position is the anchor and the second the end that moves, so 4, 3 makes a
    // selection backwards from 4 with the caret at 3.
    SendMessageW(edit, EM_SETSEL, anchor, caret);
}

std::pair<DWORD, DWORD> selectionOf(HWND edit)
{
    DWORD start = 0;
    DWORD end = 0;
    // The answer is in ascending order whichever end the caret is on: a selection set as 4, 3
    // reads back as 3, 4. Expected selections are therefore written lower position first.
    SendMessageW(edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    return {start, end};
}

// Keys as the platform's message loop gives them to the field; with Shift or
// Ctrl held in the thread's keyboard state as a real key would leave it.
void holdKey(int key, bool down)
{
    BYTE keys[256];
    GetKeyboardState(keys);
    // The high bit of a key's byte means it is down. The state belongs to the calling thread,
    // which is also the one the field runs on, so the field sees it while handling the message.
    keys[key] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

void pressKey(HWND edit, WPARAM key, int modifier = 0)
{
    if (modifier)
        holdKey(modifier, true);
    // Sent straight to the field, the key skips TranslateMessage and produces no WM_CHAR. That is
    // why the cases for Backspace and Ctrl+A send their characters through typeUnits() instead.
    SendMessageW(edit, WM_KEYDOWN, key, 1);
    SendMessageW(edit, WM_KEYUP, key, 0xC0000001);
    if (modifier)
        holdKey(modifier, false);
}

void typeUnits(HWND edit, const std::u16string &units)
{
    // A character beyond U+FFFF arrives as two messages: U+1F44D comes as 0xD83D and then 0xDC4D.
    for (char16_t unit : units)
        SendMessageW(edit, WM_CHAR, unit, 1);
}

void setClipboard(HWND owner, const std::u16string &text)
{
    OpenClipboard(owner);
    EmptyClipboard();
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
    std::memcpy(GlobalLock(data), text.c_str(), (text.size() + 1) * sizeof(char16_t));
    GlobalUnlock(data);
    // From here the system owns the memory, so it is not freed here. It had to be movable and
    // unlocked before being handed over.
    SetClipboardData(CF_UNICODETEXT, data);
    CloseClipboard();
}

// Positions in the tables count UTF-16 units, so the lengths matter: the thumb is 2, with its skin
// tone 4, the flag 4, the family 8 (three pairs and two joiners), and the letter with its mark 2.
const std::u16string thumbsUp = u"\U0001F44D";
const std::u16string thumbsUpMedium = u"\U0001F44D\U0001F3FD";
const std::u16string russianFlag = u"\U0001F1F7\U0001F1FA";
const std::u16string family = u"\U0001F468\u200D\U0001F469\u200D\U0001F467";
const std::u16string accentedIe = u"е\u0301";

// One row: set the text and selection, run the action, then compare both. The caret is the end
// that Shift with an arrow moves, so anchor 4 and caret 3 in "a", thumb, "b" should become 1 to 4
// after Shift+Left.
struct EditCase {
    const char *name;
    std::u16string text;
    DWORD anchor, caret;
    std::function<void(HWND)> act;
    std::u16string expectedText;
    DWORD expectedStart, expectedEnd;
};

std::vector<EditCase> editCases()
{
    // The helpers build actions that run after they have returned, so the key, modifier and text
    // are captured by value.
    const auto key = [](WPARAM k, int modifier = 0) { return [=](HWND edit) { pressKey(edit, k, modifier); }; };
    const auto type = [](std::u16string units) { return [=](HWND edit) { typeUnits(edit, units); }; };
    // Four units long: "a" is at 0, the thumb at 1 and 2, "b" at 3. A caret at 2 would split the
    // pair, so steps between 1 and 3 must be made in one go.
    const auto a = u"a" + thumbsUp + u"b";
    return {
        {"Right steps over a surrogate pair", a, 1, 1, key(VK_RIGHT), a, 3, 3},
        {"Left steps back over a surrogate pair", a, 3, 3, key(VK_LEFT), a, 1, 1},
        {"Right steps over a letter and its mark", accentedIe + u"ж", 0, 0, key(VK_RIGHT), accentedIe + u"ж", 2, 2},
        {"Right steps over a flag", russianFlag + u"!", 0, 0, key(VK_RIGHT), russianFlag + u"!", 4, 4},
        {"Left steps back over a joined family", u"x" + family, 9, 9, key(VK_LEFT), u"x" + family, 1, 1},
        {"Down steps as Right", a, 1, 1, key(VK_DOWN), a, 3, 3},
        {"Shift+Right selects whole characters, Shift+Left takes one back", a, 0, 0,
         [&](HWND edit) {
             // The anchor stays at 0 while the caret goes 1, 3, 4 and then back to 3, leaving 0 to
             // 3 selected.
             pressKey(edit, VK_RIGHT, VK_SHIFT);
             pressKey(edit, VK_RIGHT, VK_SHIFT);
             pressKey(edit, VK_RIGHT, VK_SHIFT);
             pressKey(edit, VK_LEFT, VK_SHIFT);
         },
         a, 0, 3},
        {"Shift+Left from a selection made backwards extends it", a, 4, 3, key(VK_LEFT, VK_SHIFT), a, 1, 4},
        {"Right ends a selection at its right edge", u"abc", 0, 2, key(VK_RIGHT), u"abc", 2, 2},
        {"Left ends a selection at its left edge", u"abc", 2, 1, key(VK_LEFT), u"abc", 1, 1},
        {"Backspace removes an emoji with its skin tone", u"x" + thumbsUpMedium, 5, 5, type(u"\b"), u"x", 1, 1},
        {"Backspace removes a letter with its mark", u"а" + accentedIe, 3, 3, type(u"\b"), u"а", 1, 1},
        {"Backspace at the start removes nothing", a, 0, 0, type(u"\b"), a, 0, 0},
        {"Delete removes a whole flag", russianFlag + u"!", 0, 0, key(VK_DELETE), u"!", 0, 0},
        {"Delete removes a whole family", family + u"!", 0, 0, key(VK_DELETE), u"!", 0, 0},
        {"Delete removes a selection", u"abc", 0, 2, key(VK_DELETE), u"c", 0, 0},
        {"Ctrl+A selects all", a, 1, 1, type(u"\x01"), a, 0, 4},
        {"Enter and Escape change nothing", u"ab", 1, 1,
         [&](HWND edit) {
             pressKey(edit, VK_RETURN);
             // The characters are sent as well as the keys, because an EDIT gets Enter and Escape
             // in both forms and either one could change the text.
             typeUnits(edit, u"\r\x1B\n");
             pressKey(edit, VK_ESCAPE);
         },
         u"ab", 1, 1},
        {"Both halves of a typed surrogate pair go in together", u"ab", 1, 1, type(thumbsUp), a, 3, 3},
        {"A low half typed alone goes nowhere", u"ab", 1, 1, type(u"\xDC4D"), u"ab", 1, 1},
        {"A high half followed by a letter leaves only the letter", u"ab", 1, 1, type(u"\xD83Dz"), u"azb", 2, 2},
    };
}

void testEditing(HWND edit)
{
    for (const EditCase &c : editCases()) {
        starting(c.name);
        // The same field serves the whole table, so each case starts by replacing the text and
        // selection the last one left.
        setText(edit, c.text, c.anchor, c.caret);
        c.act(edit);
        check(textOf(edit) == c.expectedText, c.name, "text");
        check(selectionOf(edit) == std::make_pair(c.expectedStart, c.expectedEnd), c.name, "selection");
    }
}

// The field is filled to a set length, then given input in one of three ways. Room is fieldMaximum
// less the filled units.
struct LimitCase {
    const char *name;
    int filled; // units of "a" before the caret, at the end
    enum { Type, Replace, Paste } how;
    std::u16string input;
    std::u16string expectedTail; // what follows the units of "a"
};

void testMaximum(HWND window, HWND edit)
{
    check(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0) == fieldMaximum, "The maximum", "is the platform's 32767 units");
    // The fill is chosen so that a character straddles the limit. With 4 units of room, "xy"
    // leaves 2 and the flag needs 4, so the flag and the "z" after it are dropped. With 8, "q"
    // leaves 7 and the family needs 8.
    const std::vector<LimitCase> cases = {
        {"An emoji typed with one unit of room goes nowhere", fieldMaximum - 1, LimitCase::Type, thumbsUp, u""},
        {"A letter typed into the last unit of room goes in", fieldMaximum - 1, LimitCase::Type, u"ж", u"ж"},
        {"A letter typed into a full field goes nowhere", fieldMaximum, LimitCase::Type, u"ж", u""},
        {"A replacement is cut before the emoji that does not fit", fieldMaximum - 2, LimitCase::Replace,
         u"b" + thumbsUp + u"c", u"b"},
        {"A replacement keeps a letter with its mark or leaves both", fieldMaximum - 1, LimitCase::Replace, accentedIe,
         u""},
        {"A replacement that fits goes in whole", fieldMaximum - 3, LimitCase::Replace, u"b" + thumbsUp,
         u"b" + thumbsUp},
        {"A paste is cut before the flag that does not fit", fieldMaximum - 4, LimitCase::Paste,
         u"xy" + russianFlag + u"z", u"xy"},
        {"A paste is cut before a family that does not fit whole", fieldMaximum - 8, LimitCase::Paste, u"q" + family,
         u"q"},
        {"A paste stops at its first line break", 0, LimitCase::Paste, u"ab\r\ncd", u"ab"},
    };
    for (const LimitCase &c : cases) {
        starting(c.name);
        const std::u16string filled(std::size_t(c.filled), u'a');
        setText(edit, filled, DWORD(c.filled), DWORD(c.filled));
        if (c.how == LimitCase::Type) {
            typeUnits(edit, c.input);
        } else if (c.how == LimitCase::Replace) {
            // TRUE makes the replacement undoable. The caret stands at the end with nothing
            // selected, so this inserts.
            SendMessageW(edit, EM_REPLACESEL, TRUE, LPARAM(c.input.c_str()));
        } else {
            setClipboard(window, c.input);
            SendMessageW(edit, WM_PASTE, 0, 0);
        }
        // Comparing the whole text also shows that the units before the caret were left as they
        // were.
        check(textOf(edit) == filled + c.expectedTail, c.name, "text");
    }
    // A selection replaced makes its room first.
    setText(edit, std::u16string(fieldMaximum, u'a'), 0, 2);
    // The field is full, but the 2 selected units go out as the emoji's 2 come in, so the length
    // stays at the maximum.
    SendMessageW(edit, EM_REPLACESEL, TRUE, LPARAM(thumbsUp.c_str()));
    check(textOf(edit) == thumbsUp + std::u16string(fieldMaximum - 2, u'a'), "A selection replaced makes room", "text");
}

void testEnterPressesNothing(HWND window, HWND edit)
{
    // The dialog manager sends the window IDOK for Enter and IDCANCEL for
    // Escape unless the focused control wants those keys itself.
    SetFocus(edit);
    // Set to zero here so that the check below counts just the commands caused by these two keys.
    commandsReceived = 0;
    for (WPARAM key : {VK_RETURN, VK_ESCAPE}) {
        MSG message{edit, WM_KEYDOWN, key, 1, GetTickCount(), {}};
        // The message is built by hand and offered to the dialog manager first, as a message loop
        // would do. A nonzero result means it was dealt with, and dispatching it again would
        // deliver the key twice.
        if (!IsDialogMessageW(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    settle();
    check(commandsReceived == 0, "Enter and Escape through the dialog manager", "no command sent");
}

void testFocusComesBack(HWND window, HWND first, HWND second)
{
    const char *name = "Focus comes back to the field that had it";
    // Has to come before the window first loses activation, which the steps below bring about.
    keepFocusAcrossActivation(window);
    HWND other = makeWindow(L"Другое окно", 560);
    // The other window is created visible and may have taken the activation, so the first window
    // is brought back before the focus is set.
    SetForegroundWindow(window);
    settle(300);
    // The second field is used, so handling that merely put the focus on the first control would
    // fail the last check.
    SetFocus(second);
    settle();
    check(GetFocus() == second, name, "the second field has the focus first");
    SetForegroundWindow(other);
    SetActiveWindow(other);
    settle(300);
    // Without this check the last one could pass though the activation had not moved at all.
    check(GetActiveWindow() == other, name, "the other window is active");
    SetForegroundWindow(window);
    SetActiveWindow(window);
    settle(300);
    check(GetFocus() == second, name, "the second field has it again");
    (void)first;
    DestroyWindow(other);
}

} // namespace

int wmain()
{
    HWND window = makeWindow(L"Поле", 100);
    HWND edit = makeEdit(window, 40, 100);
    HWND second = makeEdit(window, 80, 101);
    // Lets the new windows be shown and painted before the first case runs.
    settle();
    testEditing(edit);
    testMaximum(window, edit);
    testEnterPressesNothing(window, edit);
    testFocusComesBack(window, edit, second);
    // Destroys both fields along with their parent.
    DestroyWindow(window);
    std::printf("%d passed, %d failed\n", passed, failed);
    // The exit status is 0 only if no check failed, so a caller need not read the summary.
    return failed == 0 ? 0 : 1;
}
