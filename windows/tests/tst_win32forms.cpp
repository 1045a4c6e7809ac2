// The program's three windows on Windows, built as the program builds them and driven with window messages.
#include "Checks.h"
#include "ControlWindow.h"
#include "WindowDriver.h"

#include "Forms.h"
#include "MessageLoop.h"
#include "ProgramForms.h"
#include "ShowState.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "WindowFont.h"
#include "WindowHandles.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Where Wine, which these tests run under, does not do what Windows does, and
// what the program does about it. Printed when the tests run under Wine.
struct WineDifference {
    // A short name for the subject; the other three fields hold the text for each side and for the
    // program's answer.
    const char *what;
    const char *windows;
    const char *wine;
    const char *program;
};
// The texts follow the field order of the struct: subject, Windows, Wine, program. They are only
// printed, so no check depends on them.
const WineDifference wineDiffersFromWindows[] = {
    {"the windows' font", "\"MS Sans Serif\" with Cyrillic letters on a Russian system, else \"Microsoft Sans Serif\"",
     "neither face holds Cyrillic letters", "takes the face of the system's message boxes"},
    {"text on the screen", "drawn within the advance widths GDI measures",
     "antialiased glyphs reach up to a few pixels past them", "gives a label that sizes itself one average character of room"},
    {"the frame", "drawn by the system with the style's metrics",
     "drawn by the X window manager; the window's rectangle keeps Windows' metrics",
     "places and sizes windows by the rectangle, as on Windows"},
    {"start /min", "starts a program with SW_SHOWMINNOACTIVE", "with SW_SHOWMINIMIZED",
     "opens minimised for SW_SHOWMINNOACTIVE, the state Windows' shortcuts and start /min give, and normally for others"},
};

// Wine exports wine_get_version from its ntdll and Windows does not. GetModuleHandleW is enough
// because ntdll is loaded in every Windows process, and it takes no reference that would have to
// be released.
bool runsUnderWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

void noteWineDifferences()
{
    // On Windows the notes would only clutter the test output, so nothing is printed there.
    if (!runsUnderWine())
        return;
    for (const WineDifference &difference : wineDiffersFromWindows)
        std::printf("under Wine, %s: Windows: %s; Wine: %s; the program %s\n", difference.what, difference.windows,
                    difference.wine, difference.program);
}

// The overloads let the test tables hold plain form and control pointers. Both dereference their
// argument, so a null pointer must not reach them.
HWND handleOf(const TForm *form) { return windowHandle(*form); }
HWND handleOf(const TControl *control) { return windowHandle(*control); }

// Compares against the whole mask instead of testing for non-zero, so a style made of several
// bits, such as WS_CAPTION, counts only when all its bits are set.
bool hasStyle(HWND window, LONG_PTR style) { return (GetWindowLongPtrW(window, GWL_STYLE) & style) == style; }
bool hasExStyle(HWND window, LONG_PTR style) { return (GetWindowLongPtrW(window, GWL_EXSTYLE) & style) == style; }

// Tells which system class stands behind a control. The buffer starts zeroed, so a failed call
// yields an empty string, and a longer class name would be cut to 63 characters.
std::string nameOfClass(HWND window)
{
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// The height of one line of the window's font.
long lineHeightOf(HWND window)
{
    // A fresh device context does not carry the window's font, so the font the window reports
    // through WM_GETFONT is selected before measuring. Without that the height would be the system
    // font's.
    HDC dc = GetDC(window);
    HGDIOBJ before = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // The earlier font goes back in before the context is released, so the control's font does not
    // stay selected in a context that is no longer ours.
    SelectObject(dc, before);
    ReleaseDC(window, dc);
    return metrics.tmHeight;
}

// Shows the window and waits until it is active: the window manager takes a
// moment to hand a new window the focus, the first time longer.
void showAndActivate(TForm *form)
{
    form->Show();
    // Gives up after 40 rounds without reporting anything; a window that never became active then
    // shows up in the caller's own focus and activation checks.
    for (int wait = 0; wait < 40 && GetActiveWindow() != handleOf(form); ++wait) {
        settle(50);
        // Asks again after the 10th, 20th, 30th and 40th round, in case an earlier request was not
        // honoured.
        if (wait % 10 == 9)
            form->Show();
    }
    settle(100);
}

// The cases share the same three forms, so those that open Options end with this to leave it
// hidden for the next one.
void hideOptions()
{
    FormOptions->Close();
    settle();
}

// ---- Windows: frame, place, size, caption ----

void framesAndPlaces()
{
    // Exactly one of the two sizes is given per row: the main and About windows by client area,
    // Options by its outer rectangle.
    struct Row {
        const char *name;
        TForm *form;
        const char16_t *caption;
        int left, top;
        int clientWidth, clientHeight; // 0: the outer size is given
        int outerWidth, outerHeight;
        bool resizable, maximizeBox, minimizeBox, toolWindow;
    };
    const Row rows[] = {
        {"main window", FormGeneral, u"Форма 1", 270, 137, 405, 148, 0, 0, false, true, true, false},
        {"Options window", FormOptions, u"Опции", 312, 143, 0, 0, 336, 219, true, true, true, false},
        {"About window", FormAbout, u"О программе", 335, 154, 253, 112, 0, 0, false, false, false, true},
    };
    // Each value is read twice where possible, from the form object and from the real window, so a
    // mismatch between the two is noticed.
    for (const Row &row : rows) {
        const std::string at = row.name;
        HWND window = handleOf(row.form);
        CHECK_EQUAL(row.form->Caption(), String(row.caption), at + " caption");
        CHECK_EQUAL(windowTextOf(window), String(row.caption), at + " title bar");
        RECT frame{};
        GetWindowRect(window, &frame);
        CHECK_EQUAL(frame.left, row.left, at + " left");
        CHECK_EQUAL(frame.top, row.top, at + " top");
        // A client width of 0 selects the outer size. For Options that means the frame must
        // measure 336 by 219, while the main window is measured inside its frame as 405 by 148.
        if (row.clientWidth) {
            RECT client{};
            GetClientRect(window, &client);
            // A client rectangle starts at 0, 0, so its right and bottom are the width and height
            // themselves.
            CHECK_EQUAL(client.right, row.clientWidth, at + " client width");
            CHECK_EQUAL(client.bottom, row.clientHeight, at + " client height");
        } else {
            CHECK_EQUAL(frame.right - frame.left, row.outerWidth, at + " outer width");
            CHECK_EQUAL(frame.bottom - frame.top, row.outerHeight, at + " outer height");
        }
        CHECK_EQUAL(hasStyle(window, WS_THICKFRAME), row.resizable, at + " resizable frame");
        CHECK_EQUAL(hasStyle(window, WS_MAXIMIZEBOX), row.maximizeBox, at + " maximise box");
        CHECK_EQUAL(hasStyle(window, WS_MINIMIZEBOX), row.minimizeBox, at + " minimise box");
        CHECK_EQUAL(hasStyle(window, WS_SYSMENU), true, at + " close box");
        CHECK_EQUAL(hasExStyle(window, WS_EX_TOOLWINDOW), row.toolWindow, at + " tool window");
        // This holds only until a colour has been applied, so the case must run before
        // optionsApply.
        CHECK_EQUAL(row.form->Color() == clBtnFace, true, at + " starts in the button face colour");
    }
}

// The Options window can be resized; its controls keep their places.
void optionsResizes()
{
    HWND window = handleOf(FormOptions);
    // The place of one button stands for the controls: ButtonIzmen is at the right and near the
    // bottom, where a control that followed the frame would move.
    const RECT before = placeOf(handleOf(FormOptions->ButtonIzmen));
    RECT frame{};
    GetWindowRect(window, &frame);
    // The two zeros for the position are ignored because of SWP_NOMOVE; only the outer size
    // changes, to 500 by 400.
    SetWindowPos(window, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client{};
    GetClientRect(window, &client);
    // Proves that the resize took effect before the places are compared. The window was 336 wide
    // outside, so its client area could not have exceeded 400 before.
    CHECK(client.right > 400);
    const RECT after = placeOf(handleOf(FormOptions->ButtonIzmen));
    CHECK_EQUAL(after.left, before.left, "Ок keeps its left");
    CHECK_EQUAL(after.top, before.top, "Ок keeps its top");
    // Puts the measured outer size back, since later cases use the same window.
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Has to run first: later cases show the other windows, type into the field and select other radio
// buttons.
void onlyMainWindowVisibleAtStart()
{
    CHECK(IsWindowVisible(handleOf(FormGeneral)));
    CHECK(!IsWindowVisible(handleOf(FormOptions)));
    CHECK(!IsWindowVisible(handleOf(FormAbout)));
    CHECK_EQUAL(FormGeneral->LabelOut->Caption(), String(u"Длина строки=0"), "length label at start");
    CHECK_EQUAL(FormOptions->RadioButton4->Checked(), true, "Жёлтый selected at start");
}

// ---- Controls: kind, place, size, text ----

void controlsInPlace()
{
    // The expected texts include trailing spaces, as in the two About labels, because they are
    // compared exactly.
    struct Row {
        const char *name;
        TControl *control;
        const char *windowClass;
        int left, top, width, height; // 0 x 0: sizes itself to its text, one line of its font high
        const char16_t *text;
    };
    const Row rows[] = {
        {"LabelEdit", FormGeneral->LabelEdit, "Static", 16, 56, 0, 0, u"Строка:"},
        {"LabelOut", FormGeneral->LabelOut, "Static", 16, 112, 0, 0, u"Длина строки=0"},
        {"ButtonOptions", FormGeneral->ButtonOptions, "Button", 16, 16, 97, 25, u"Опции"},
        {"ButtonAbout", FormGeneral->ButtonAbout, "Button", 128, 16, 145, 25, u"О программе"},
        {"ButtonExit", FormGeneral->ButtonExit, "Button", 288, 16, 97, 25, u"Закрыть"},
        {"EditIn", FormGeneral->EditIn, "Edit", 16, 80, 377, 21, u""},
        {"LabelInfo", FormAbout->LabelInfo, "Static", 8, 8, 185, 41,
         u"Данная программа предназначена для вычисления длины введённой строки "},
        {"LabelAutor", FormAbout->LabelAutor, "Static", 8, 64, 121, 25, u"Корвелин "},
        {"About ButtonClose", FormAbout->ButtonClose, "Button", 160, 72, 81, 25, u"Закрыть"},
        {"Label1", FormOptions->Label1, "Static", 176, 16, 0, 0, u"Заголоввок главного окна"},
        {"GroupBox1", FormOptions->GroupBox1, "Button", 8, 8, 153, 161, u"Цвет главной формы"},
        {"RadioButton1", FormOptions->RadioButton1, "Button", 16, 32, 137, 25, u"Белый"},
        {"RadioButton2", FormOptions->RadioButton2, "Button", 16, 64, 129, 25, u"Красный"},
        {"RadioButton3", FormOptions->RadioButton3, "Button", 16, 96, 129, 25, u"Голубой"},
        {"RadioButton4", FormOptions->RadioButton4, "Button", 16, 128, 137, 25, u"Жёлтый"},
        {"EditCaption", FormOptions->EditCaption, "Edit", 176, 40, 145, 21, u"Форма 1"},
        {"Options ButtonClose", FormOptions->ButtonClose, "Button", 176, 136, 65, 25, u"Отмена"},
        {"ButtonIzmen", FormOptions->ButtonIzmen, "Button", 256, 136, 65, 25, u"Ок"},
    };
    // The window class is checked with the place because the group box and the radio buttons are
    // also "Button" windows, which the place alone would not show.
    for (const Row &row : rows) {
        const std::string at = row.name;
        HWND window = handleOf(row.control);
        CHECK_EQUAL(nameOfClass(window), std::string(row.windowClass), at + " window class");
        const RECT place = placeOf(window);
        CHECK_EQUAL(place.left, row.left, at + " left");
        CHECK_EQUAL(place.top, row.top, at + " top");
        // A width of 0 marks a label that sizes itself, whose exact width depends on the font
        // found on the machine. Its height must then be one line of that font.
        if (row.width) {
            CHECK_EQUAL(place.right - place.left, row.width, at + " width");
            CHECK_EQUAL(place.bottom - place.top, row.height, at + " height");
        } else {
            CHECK_EQUAL(place.bottom - place.top, lineHeightOf(window), at + " height");
            // A loose lower bound of 3 pixels a character: "Строка:" has 7 characters, so its
            // label must be wider than 21 pixels. It catches a label left at no width without
            // tying the test to one typeface.
            CHECK(place.right - place.left > 3 * long(windowTextOf(window).size()));
        }
        CHECK_EQUAL(windowTextOf(window), String(row.text), at + " text");
        // The kind of button is a number in the low bits, not a flag, so it is masked out and
        // compared as a whole. BS_AUTORADIOBUTTON is 9 and contains the bit of BS_DEFPUSHBUTTON,
        // which is 1; a plain bit test would reject radio buttons.
        if (nameOfClass(window) == "Button") // no button is a default one
            CHECK((GetWindowLongPtrW(window, GWL_STYLE) & BS_TYPEMASK) != BS_DEFPUSHBUTTON);
    }
}

// Every control takes the window's font: MS Sans Serif 8 pt or what stands for it.
void windowFont()
{
    // A sample that covers each kind of control and all three windows.
    const std::vector<TControl *> controls = {FormGeneral->LabelOut, FormGeneral->EditIn, FormGeneral->ButtonExit,
                                              FormOptions->GroupBox1, FormOptions->RadioButton1, FormAbout->LabelInfo};
    for (TControl *control : controls) {
        // WM_GETFONT returns the control's own font handle, so it is only read here and must not
        // be deleted.
        auto font = reinterpret_cast<HFONT>(SendMessageW(handleOf(control), WM_GETFONT, 0, 0));
        LOGFONTW description{};
        CHECK(font && GetObjectW(font, sizeof description, &description));
        // 8 points at 96 pixels per inch are 8 * 96 / 72 = 10.67, rounded to 11. The minus sign
        // asks for that height of the characters without the internal leading, where a positive
        // value would mean the whole cell.
        CHECK_EQUAL(description.lfHeight, -11L, "font height at 96 pixels per inch");
        // The face differs between systems, so it is compared with what the program chose and
        // printed below instead of being fixed here.
        CHECK_EQUAL(std::wstring(description.lfFaceName) == windowFontFace(), true, "the windows' face");
        CHECK_EQUAL(description.lfWeight, long(FW_NORMAL), "not bold");
        // The two byte flags are joined with a bitwise or, which is 0 only when both are 0.
        CHECK_EQUAL(description.lfItalic | description.lfUnderline, 0, "neither italic nor underlined");
    }
    std::printf("note: the windows' face is %ls\n", windowFontFace().c_str());
}

// Every window carries the program's icon, at the system's sizes for it.
void programIcon()
{
    struct Row {
        const char *name;
        int index, widthMetric;
    };
    // Pairs each icon slot of the window class with the system metric that gives its expected
    // width.
    const Row rows[] = {{"large icon", GCLP_HICON, SM_CXICON}, {"small icon", GCLP_HICONSM, SM_CXSMICON}};
    for (TForm *form : std::vector<TForm *>{FormGeneral, FormOptions, FormAbout})
        for (const Row &row : rows) {
            // Reads the icon from the window class, not from the window, so an icon set with
            // WM_SETICON alone would not satisfy this check.
            auto icon = reinterpret_cast<HICON>(GetClassLongPtrW(handleOf(form), row.index));
            ICONINFO info{};
            BITMAP picture{};
            // The steps depend on each other and stop at the first failure. The structures then
            // stay zeroed, so the width is compared as 0 and the check below fails too.
            const bool read = icon && GetIconInfo(icon, &info) && GetObjectW(info.hbmColor, sizeof picture, &picture);
            CHECK_EQUAL(read, true, std::string(row.name) + " present");
            CHECK_EQUAL(long(picture.bmWidth), long(GetSystemMetrics(row.widthMetric)), std::string(row.name) + " width");
            // GetIconInfo creates two bitmaps that the caller must delete, or each pass would leak
            // them. The icon belongs to the class and is left alone. Deleting a null handle merely
            // fails.
            DeleteObject(info.hbmColor);
            DeleteObject(info.hbmMask);
        }
}

// ---- Keyboard: first focus, tab order, Enter and Escape ----

void firstFocusAndTabOrder()
{
    // The first entry of an order is where the focus must land when the window is shown for the
    // first time, so this case comes before those that set the focus themselves.
    struct Row {
        const char *name;
        TForm *form;
        std::vector<TControl *> order; // from the first focus on
    };
    // Of the four radio buttons only RadioButton4 is listed: a group is one stop for Tab, at its
    // checked button, and Жёлтый is checked at start.
    const Row rows[] = {
        {"main window", FormGeneral,
         {FormGeneral->ButtonOptions, FormGeneral->ButtonAbout, FormGeneral->ButtonExit, FormGeneral->EditIn}},
        {"Options window", FormOptions,
         {FormOptions->RadioButton4, FormOptions->EditCaption, FormOptions->ButtonClose, FormOptions->ButtonIzmen}},
    };
    for (const Row &row : rows) {
        showAndActivate(row.form);
        // Runs one step past the list to check the wrap. With four controls the steps are 0 to 4,
        // and step 4 takes index 4 % 4 = 0, so the focus must be on the first control again.
        for (size_t step = 0; step <= row.order.size(); ++step) {
            HWND expected = handleOf(row.order[step % row.order.size()]);
            CHECK_EQUAL(GetFocus() == expected, true,
                        std::string(row.name) + " focus after " + std::to_string(step) + " Tab");
            // Tab is pressed after the check, so the step number equals the Tabs already pressed;
            // step 0 looks at the first focus.
            pressKey(VK_TAB);
        }
    }
    hideOptions();
}

// Options becoming visible is the sign that a key clicked ButtonOptions. The first three rows
// therefore show that Enter and Escape do nothing there, and the last that Enter presses the
// button with the focus.
void enterAndEscape()
{
    struct Row {
        const char *name;
        TControl *focused;
        UINT key;
        bool opensOptions;
    };
    const Row rows[] = {
        {"Enter in the field", FormGeneral->EditIn, VK_RETURN, false},
        {"Escape in the field", FormGeneral->EditIn, VK_ESCAPE, false},
        {"Escape on a button", FormGeneral->ButtonOptions, VK_ESCAPE, false},
        {"Enter on the focused button", FormGeneral->ButtonOptions, VK_RETURN, true},
    };
    for (const Row &row : rows) {
        // The main window must be active before SetFocus, because a key goes to the active
        // window's focused control and the previous row may have opened Options.
        showAndActivate(FormGeneral);
        SetFocus(handleOf(row.focused));
        pressKey(row.key);
        CHECK_EQUAL(bool(IsWindowVisible(handleOf(FormOptions))), row.opensOptions, row.name);
        CHECK_EQUAL(bool(IsWindowVisible(handleOf(FormGeneral))), true, std::string(row.name) + ": main window stays");
        // Hidden after each row, so an Options window opened by one row cannot be mistaken for the
        // next row's result.
        hideOptions();
    }
}

// ---- The length label ----

void lengthLabel()
{
    // The count is in characters, not bytes: the Russian word must give 6, and a space counts like
    // a letter.
    struct Row {
        const char *name;
        const char16_t *typed;
        int backspaces;
        const char16_t *label;
    };
    const Row rows[] = {
        {"three Latin letters", u"abc", 0, u"Длина строки=3"},
        {"a six-letter Russian word", u"строка", 0, u"Длина строки=6"},
        {"letter, space, letter", u"a b", 0, u"Длина строки=3"},
        {"one space", u" ", 0, u"Длина строки=1"},
        {"ten characters", u"0123456789", 0, u"Длина строки=10"},
        {"empty after deleting all", u"ab", 2, u"Длина строки=0"},
    };
    showAndActivate(FormGeneral);
    HWND label = handleOf(FormGeneral->LabelOut);
    for (const Row &row : rows) {
        // Each row starts from an empty field, so its label shows the length of that row's text
        // alone.
        FormGeneral->EditIn->SetText(u"");
        SetFocus(handleOf(FormGeneral->EditIn));
        typeText(row.typed);
        // The last row types "ab" and deletes twice, so the length goes 2, 1, 0. This checks that
        // deleting updates the label as typing does.
        for (int i = 0; i < row.backspaces; ++i)
            typeText(u"\b");
        CHECK_EQUAL(FormGeneral->LabelOut->Caption(), String(row.label), row.name);
        // The caption kept by the object and the text held by the window are read separately,
        // since one could be updated without the other.
        CHECK_EQUAL(windowTextOf(label), String(row.label), std::string(row.name) + " on the screen");
    }
    FormGeneral->EditIn->SetText(u"");
    // The label is measured with "Длина строки=0" and then with "Длина строки=10". The second is
    // one digit longer, so its right edge must move while its left edge stays.
    const RECT empty = placeOf(label);
    FormGeneral->EditIn->SetText(u"0123456789");
    const RECT ten = placeOf(label);
    CHECK(ten.right - ten.left > empty.right - empty.left);
    CHECK_EQUAL(ten.left, empty.left, "the label grows to the right");
    FormGeneral->EditIn->SetText(u"");
}

// Wraps the field's change handler in a counter to find out how often a single insertion reports a
// change.
void pasteCountsOnce()
{
    int changes = 0;
    // The original handler is kept so that the wrapper can still call it, without which the label
    // would not be updated, and so that it can be put back.
    const TNotifyEvent counted = FormGeneral->EditIn->OnChange;
    // The lambda refers to local variables, so it must be removed from the field before this
    // function returns.
    FormGeneral->EditIn->OnChange = [&](TObject *sender) {
        ++changes;
        counted(sender);
    };
    FormGeneral->EditIn->SetText(u"");
    // Reset after clearing the field, so that a change reported by the clearing is not counted.
    changes = 0;
    // EM_REPLACESEL inserts the whole string in one edit, as a paste does, without touching the
    // clipboard. The word has 7 letters, and the expected result is 1 change and a length of 7,
    // not 7 changes.
    SendMessageW(handleOf(FormGeneral->EditIn), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"вставка"));
    CHECK_EQUAL(changes, 1, "change events for one paste");
    CHECK_EQUAL(FormGeneral->LabelOut->Caption(), String(u"Длина строки=7"), "label after the paste");
    // Restored before the last SetText, so the clearing goes through the program's own handler.
    FormGeneral->EditIn->OnChange = counted;
    FormGeneral->EditIn->SetText(u"");
}

// ---- Colours ----

COLORREF rgbOf(TColor color)
{
    const auto value = static_cast<unsigned>(color);
    // The low byte of a system colour is the index GetSysColor expects; the higher bits only mark
    // it as one. Other colours are passed on as they are.
    return isSystemColor(color) ? GetSysColor(int(value & 0xFF)) : COLORREF(value);
}

// Labels, the group box and the radio buttons show the window's colour;
// buttons and fields keep the system's.
void checkColors(TColor windowColor, const std::string &when)
{
    // The message column is the question the control puts to its window before it is painted.
    // Group boxes and radio buttons ask with WM_CTLCOLORSTATIC, although they are "Button"
    // windows.
    struct Row {
        const char *name;
        TForm *form;
        TControl *control;
        UINT message;
        int systemColor; // the system colour it keeps, or -1 where it shows the window's
    };
    const Row rows[] = {
        {"LabelEdit", FormGeneral, FormGeneral->LabelEdit, WM_CTLCOLORSTATIC, -1},
        {"LabelOut", FormGeneral, FormGeneral->LabelOut, WM_CTLCOLORSTATIC, -1},
        {"ButtonOptions", FormGeneral, FormGeneral->ButtonOptions, WM_CTLCOLORBTN, COLOR_BTNFACE},
        {"EditIn", FormGeneral, FormGeneral->EditIn, WM_CTLCOLOREDIT, COLOR_WINDOW},
        {"LabelInfo", FormAbout, FormAbout->LabelInfo, WM_CTLCOLORSTATIC, -1},
        {"LabelAutor", FormAbout, FormAbout->LabelAutor, WM_CTLCOLORSTATIC, -1},
        {"About ButtonClose", FormAbout, FormAbout->ButtonClose, WM_CTLCOLORBTN, COLOR_BTNFACE},
        {"Label1", FormOptions, FormOptions->Label1, WM_CTLCOLORSTATIC, -1},
        {"GroupBox1", FormOptions, FormOptions->GroupBox1, WM_CTLCOLORSTATIC, -1},
        {"RadioButton1", FormOptions, FormOptions->RadioButton1, WM_CTLCOLORSTATIC, -1},
        {"RadioButton4", FormOptions, FormOptions->RadioButton4, WM_CTLCOLORSTATIC, -1},
        {"EditCaption", FormOptions, FormOptions->EditCaption, WM_CTLCOLOREDIT, COLOR_WINDOW},
        {"ButtonIzmen", FormOptions, FormOptions->ButtonIzmen, WM_CTLCOLORBTN, COLOR_BTNFACE},
    };
    const COLORREF wanted = rgbOf(windowColor);
    for (const Row &row : rows) {
        const std::string at = when + ", " + row.name;
        // The form is the one asked, because these colour messages go to a control's parent and
        // the parent's answer decides how it is painted.
        const ColorAnswer answer = colorAnswer(handleOf(row.form), handleOf(row.control), row.message);
        // A negative entry expects the window's colour; an index from 0 up expects that system
        // colour, whatever was applied to the window.
        const COLORREF shown = row.systemColor < 0 ? wanted : GetSysColor(row.systemColor);
        CHECK_EQUAL(long(answer.brush), long(shown), at + " brush");
        // The colour behind the letters is a separate part of the answer from the brush. If it
        // differed, the text would stand in a box of another colour.
        if (row.systemColor < 0)
            CHECK_EQUAL(long(answer.background), long(wanted), at + " text background");
    }
}

// The window's own background, as drawn on the screen.
COLORREF drawnBackground(TForm *form)
{
    HWND window = handleOf(form);
    // RDW_UPDATENOW has the window painted before the call returns, so the pixel read below does
    // not come from an earlier colour.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    settle(100);
    HDC dc = GetDC(window);
    // The point 4, 4 is bare background: the main window's controls begin at 16, 16. GetPixel
    // returns CLR_INVALID for a point outside the clipping region, so the window has to be
    // visible.
    const COLORREF pixel = GetPixel(dc, 4, 4);
    ReleaseDC(window, dc);
    return pixel;
}

// Depends on no colour having been applied yet, so it must run before optionsApply.
void colorsAtStart() { checkColors(clBtnFace, "at start"); }

// "Ок" paints all three windows in the chosen colour and gives the main window
// the field's text as its caption; "Отмена" changes nothing.
void optionsApply()
{
    // The rows are one continuous story, and each starts from what the previous one left, so they
    // cannot be reordered or run alone.
    struct Row {
        const char *name;
        TRadioButton *choice; // nullptr: as it stands (Жёлтый at start)
        const char16_t *caption; // nullptr: as it stands
        TButton *press;
        TColor color;
        const char16_t *mainCaption;
    };
    const Row rows[] = {
        {"Ок untouched", nullptr, nullptr, FormOptions->ButtonIzmen, clYellow, u"Форма 1"},
        {"Красный, Ок", FormOptions->RadioButton2, u"Новая", FormOptions->ButtonIzmen, clRed, u"Новая"},
        {"Голубой, Отмена", FormOptions->RadioButton3, u"Не та", FormOptions->ButtonClose, clRed, u"Новая"},
        {"Ок after Отмена applies what was left", nullptr, nullptr, FormOptions->ButtonIzmen, clAqua, u"Не та"},
        {"Белый, empty caption", FormOptions->RadioButton1, u"", FormOptions->ButtonIzmen, clWhite, u""},
    };
    for (const Row &row : rows) {
        // Calls the handler directly, so this case tests what opening Options does and not the
        // click itself.
        FormGeneral->ButtonOptions->OnClick(FormGeneral->ButtonOptions);
        settle();
        CHECK_EQUAL(bool(IsWindowVisible(handleOf(FormOptions))), true, std::string(row.name) + ": Options shown");
        if (row.choice)
            SendMessageW(handleOf(row.choice), BM_CLICK, 0, 0);
        // A null pointer leaves the field alone, whereas the empty string of the last row is a
        // real text and must clear the main window's caption.
        if (row.caption)
            FormOptions->EditCaption->SetText(row.caption);
        SendMessageW(handleOf(row.press), BM_CLICK, 0, 0);
        settle();
        const std::string at = row.name;
        CHECK_EQUAL(bool(IsWindowVisible(handleOf(FormOptions))), false, at + ": Options hidden");
        // The colour must reach all three forms, including Options itself and About, which is not
        // shown here.
        for (TForm *form : std::vector<TForm *>{FormGeneral, FormOptions, FormAbout})
            CHECK_EQUAL(long(form->Color()), long(row.color), at + ": colour");
        CHECK_EQUAL(FormGeneral->Caption(), String(row.mainCaption), at + ": main caption");
        CHECK_EQUAL(FormOptions->Caption(), String(u"Опции"), at + ": Options caption stays");
        checkColors(row.color, at);
        CHECK_EQUAL(long(drawnBackground(FormGeneral)), long(rgbOf(row.color)), at + ": main window drawn");
    }
    // Only the caption is put back. The white colour, the choice of Белый and the empty field
    // remain, so cases that expect the starting state have to run earlier.
    FormGeneral->SetCaption(u"Форма 1");
}

// ---- The radio group ----

void radioGroup()
{
    // Index i stands for RadioButton i + 1, so a checked value of 2 in the table means
    // RadioButton3, Голубой.
    TRadioButton *buttons[] = {FormOptions->RadioButton1, FormOptions->RadioButton2, FormOptions->RadioButton3,
                               FormOptions->RadioButton4};
    showAndActivate(FormOptions);
    struct Row {
        const char *name;
        int clicked; // the button clicked, or -1
        UINT key;    // then an arrow key, or 0
        int checked; // the one checked afterwards
    };
    // The rows follow on from one another: the click checks index 1, Down moves to 2, Up returns
    // to 1, and the last click goes to 3.
    const Row rows[] = {
        {"click Красный", 1, 0, 1},
        {"Down from Красный", -1, VK_DOWN, 2},
        {"Up from Голубой", -1, VK_UP, 1},
        {"click Жёлтый", 3, 0, 3},
    };
    for (const Row &row : rows) {
        if (row.clicked >= 0) {
            SendMessageW(handleOf(buttons[row.clicked]), BM_CLICK, 0, 0);
            // An arrow key starts from the focused button, so the clicked one is given the focus
            // explicitly before the next row presses a key.
            SetFocus(handleOf(buttons[row.clicked]));
            settle();
        }
        if (row.key)
            pressKey(row.key);
        for (int i = 0; i < 4; ++i) {
            const std::string at = std::string(row.name) + ", RadioButton" + std::to_string(i + 1);
            CHECK_EQUAL(buttons[i]->Checked(), i == row.checked, at + " checked");
            // The tab stop must travel with the check mark, because it decides which button Tab
            // enters the group at. Two stops would make Tab halt inside the group.
            CHECK_EQUAL(hasStyle(handleOf(buttons[i]), WS_TABSTOP), i == row.checked, at + " tab stop");
        }
        if (row.key)
            CHECK_EQUAL(GetFocus() == handleOf(buttons[row.checked]), true, std::string(row.name) + " focus");
    }
    // WS_GROUP marks where a group begins, and the group runs to the next control that has it. It
    // must be on the first radio button, on none of the other three, and again on EditCaption, or
    // the arrow keys would leave the four buttons.
    CHECK(hasStyle(handleOf(buttons[0]), WS_GROUP));
    for (int i = 1; i < 4; ++i)
        CHECK(!hasStyle(handleOf(buttons[i]), WS_GROUP));
    CHECK(hasStyle(handleOf(FormOptions->EditCaption), WS_GROUP));
    // Checking a button from code must also uncheck the others and move the tab stop. Windows does
    // this by itself for clicks, but not for a plain BM_SETCHECK.
    FormOptions->RadioButton2->SetChecked(true);
    CHECK(FormOptions->RadioButton2->Checked() && !FormOptions->RadioButton4->Checked());
    CHECK(hasStyle(handleOf(FormOptions->RadioButton2), WS_TABSTOP) &&
          !hasStyle(handleOf(FormOptions->RadioButton4), WS_TABSTOP));
    // Жёлтый is checked again because later cases expect the starting selection.
    FormOptions->RadioButton4->SetChecked(true);
    hideOptions();
}

// ---- Modality ----

// While About is open the other windows take no input; closing it by its
// button or by the close box hides it and makes the main window active again.
void aboutIsModal()
{
    struct Row {
        const char *name;
        std::function<void()> close;
    };
    // The three ways of closing take different paths: a button click, the system command the close
    // box sends, and a WM_CLOSE that is posted and so arrives through the message loop.
    const Row rows[] = {
        {"Закрыть", [] { SendMessageW(handleOf(FormAbout->ButtonClose), BM_CLICK, 0, 0); }},
        {"close box", [] { SendMessageW(handleOf(FormAbout), WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"WM_CLOSE", [] { PostMessageW(handleOf(FormAbout), WM_CLOSE, 0, 0); }},
    };
    for (const Row &row : rows) {
        const std::string at = row.name;
        // Options is opened first so that there is a second visible window to be disabled. The
        // main window comes last, so it is the active one when About opens and the one expected
        // back afterwards.
        showAndActivate(FormOptions);
        showAndActivate(FormGeneral);
        bool sawModal = false;
        // Queued before ShowModal, which does not return until About is closed, so this code runs
        // while About is open. The captured locals outlive it because ShowModal is called in the
        // same scope.
        later([&] {
            settle(100);
            // Without this flag, checks that never ran would go unnoticed.
            sawModal = true;
            CHECK_EQUAL(bool(IsWindowVisible(handleOf(FormAbout))), true, at + ": About shown");
            CHECK_EQUAL(bool(IsWindowEnabled(handleOf(FormGeneral))), false, at + ": main window disabled");
            CHECK_EQUAL(bool(IsWindowEnabled(handleOf(FormOptions))), false, at + ": Options disabled");
            CHECK_EQUAL(GetActiveWindow() == handleOf(FormAbout), true, at + ": About active");
            CHECK_EQUAL(GetFocus() == handleOf(FormAbout->ButtonClose), true, at + ": focus on Закрыть");
            // Comes last, since it ends the modal state that the checks above look at.
            row.close();
        });
        const int result = FormAbout->ShowModal();
        settle(100);
        CHECK(sawModal);
        // All three ways must give mrCancel, so a caller cannot tell them apart by the result.
        CHECK_EQUAL(result, int(mrCancel), at + ": modal result");
        CHECK_EQUAL(bool(IsWindowVisible(handleOf(FormAbout))), false, at + ": About hidden");
        CHECK_EQUAL(bool(IsWindowEnabled(handleOf(FormGeneral))), true, at + ": main window enabled again");
        CHECK_EQUAL(bool(IsWindowEnabled(handleOf(FormOptions))), true, at + ": Options enabled again");
        CHECK_EQUAL(GetActiveWindow() == handleOf(FormGeneral), true, at + ": main window active again");
        CHECK_EQUAL(FormAbout->LabelAutor->Caption(), String(u"Корвелин "), at + ": About unchanged");
    }
    hideOptions();
}

// Focus comes back to the control that had it when a window is active again.
void focusReturns()
{
    showAndActivate(FormGeneral);
    // EditIn is last in the tab order. If the window merely started over at its first control, the
    // focus would land on ButtonOptions and the final check would fail.
    SetFocus(handleOf(FormGeneral->EditIn));
    showAndActivate(FormOptions);
    // Shows that the focus really left the field; otherwise finding it there later would prove
    // nothing.
    CHECK(GetFocus() != handleOf(FormGeneral->EditIn));
    showAndActivate(FormGeneral);
    CHECK_EQUAL(GetFocus() == handleOf(FormGeneral->EditIn), true, "focus back on EditIn");
    hideOptions();
}

// "Опции" while the Options window is open brings it to the front as it was left.
void optionsShownAgain()
{
    FormGeneral->ButtonOptions->OnClick(FormGeneral->ButtonOptions);
    settle(150);
    // Changes the choice and the text without pressing Ок, so a window that was reset on being
    // shown again would be noticed.
    SendMessageW(handleOf(FormOptions->RadioButton3), BM_CLICK, 0, 0);
    FormOptions->EditCaption->SetText(u"Оставлено");
    // Brings the main window forward while Options stays open, which is the situation the second
    // click has to deal with.
    showAndActivate(FormGeneral);
    CHECK_EQUAL(GetActiveWindow() == handleOf(FormGeneral), true, "main window active");
    SendMessageW(handleOf(FormGeneral->ButtonOptions), BM_CLICK, 0, 0);
    settle(150);
    CHECK_EQUAL(GetActiveWindow() == handleOf(FormOptions), true, "Options active again");
    CHECK_EQUAL(FormOptions->RadioButton3->Checked(), true, "Голубой still selected");
    CHECK_EQUAL(FormOptions->EditCaption->Text(), String(u"Оставлено"), "the typed caption kept");
    // Compares with the starting colour, so this case must run before optionsApply paints the
    // windows.
    CHECK_EQUAL(long(FormGeneral->Color()), long(clBtnFace), "nothing applied");
    // Puts back the selection and the caption that "Ок untouched" in optionsApply starts from.
    FormOptions->RadioButton4->SetChecked(true);
    FormOptions->EditCaption->SetText(u"Форма 1");
    hideOptions();
}

// ---- Start-up show state ----

void showStates()
{
    // The start-up data is built by hand for each row, so the result does not depend on how the
    // test program itself was started.
    struct Row {
        const char *name;
        DWORD flags;
        WORD show;
        int command;
    };
    // The first row asks for a maximised window without STARTF_USESHOWWINDOW, and the request must
    // be ignored because wShowWindow counts only with that flag. An active minimised or a hidden
    // start must also open normally.
    const Row rows[] = {
        {"no show state", 0, SW_SHOWMAXIMIZED, SW_SHOWNORMAL},
        {"normal", STARTF_USESHOWWINDOW, SW_SHOWNORMAL, SW_SHOWNORMAL},
        {"maximised", STARTF_USESHOWWINDOW, SW_SHOWMAXIMIZED, SW_SHOWMAXIMIZED},
        {"minimised and inactive", STARTF_USESHOWWINDOW, SW_SHOWMINNOACTIVE, SW_SHOWMINNOACTIVE},
        {"minimised and active", STARTF_USESHOWWINDOW, SW_SHOWMINIMIZED, SW_SHOWNORMAL},
        {"hidden", STARTF_USESHOWWINDOW, SW_HIDE, SW_SHOWNORMAL},
    };
    for (const Row &row : rows) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = row.flags;
        startup.wShowWindow = row.show;
        CHECK_EQUAL(mainWindowShowCommand(startup), row.command, row.name);
    }
}

// ---- A layout that names what the window lacks ----

const TControlLayout clickableButton[] = {
    {TControlKind::Button, "ButtonGo", nullptr, 8, 8, 75, 25, u"Go", 0, false, false, false, "ButtonGoClick", nullptr, nullptr},
};
// The label refers to "EditGo", which is not among the controls. The button beside it is complete,
// so that reference is the only fault.
const TControlLayout labelNamingNothing[] = {
    {TControlKind::Button, "ButtonGo", nullptr, 8, 8, 75, 25, u"Go", 0, false, false, false, "ButtonGoClick", nullptr, nullptr},
    {TControlKind::Label, "LabelGo", nullptr, 8, 40, 75, 13, u"Go", -1, true, false, false, nullptr, nullptr, "EditGo"},
};
// An edit field under the name that TFormFaulty binds to a TButton member, which makes the kinds
// disagree.
const TControlLayout editNamedAsButton[] = {
    {TControlKind::Edit, "ButtonGo", nullptr, 8, 8, 75, 21, u"", 0, false, false, false, nullptr, nullptr, nullptr},
};

// A form whose constructor can leave out a binding or a handler on request. Errors come out of the
// constructor, so a faulty form never becomes a usable object.
class TFormFaulty : public TForm
{
public:
    TFormFaulty(const TFormLayout &layout, bool bindButton, bool giveHandler) : TForm(layout)
    {
        if (bindButton)
            Bind("ButtonGo", ButtonGo);
        // Only the layout with two controls has a label. Binding it there keeps a missing member
        // from being a second reason to fail.
        if (layout.controlCount > 1)
            Bind("LabelGo", LabelGo);
        if (giveHandler)
            Handler("ButtonGoClick", &TFormFaulty::ButtonGoClick);
        // Load comes after the members and handlers have been registered, in the same order as in
        // TFormThrowing.
        Load();
    }
    // Does nothing, because only its presence under the name in the layout matters here.
    void ButtonGoClick(TObject *) {}
    // Starts as null, so the check in layoutErrors can tell whether the binding filled it.
    TButton *ButtonGo = nullptr;
    TLabel *LabelGo = nullptr;
};

void layoutErrors()
{
    // The last number is the count of controls in the array before it, so it must be changed
    // together with the array: 1 for the button or the edit, 2 for the button with its label.
    const TFormLayout withButton{"FormFaulty", u"", 0, 0, 100, 50, 0, 0, TBorderStyle::bsSingle, nullptr, clickableButton, 1};
    const TFormLayout withEdit{"FormFaulty", u"", 0, 0, 100, 50, 0, 0, TBorderStyle::bsSingle, nullptr, editNamedAsButton, 1};
    const TFormLayout withLabel{"FormFaulty", u"", 0, 0, 100, 50, 0, 0, TBorderStyle::bsSingle, nullptr, labelNamingNothing, 2};
    // Names "FormCreate" as the creation handler, which TFormFaulty does not register under any
    // flags.
    const TFormLayout missingOnCreate{"FormFaulty", u"", 0, 0, 100, 50, 0, 0, TBorderStyle::bsSingle, "FormCreate", clickableButton, 1};
    struct Row {
        const char *name;
        const TFormLayout *layout;
        bool bindButton, giveHandler, fails;
    };
    // Each failing row has a single fault, so a failure points to one rule. The first row has none
    // and shows that the same class loads when everything is present.
    const Row rows[] = {
        {"everything named is there", &withButton, true, true, false},
        {"a control with no member", &withButton, false, true, true},
        {"a click with no handler", &withButton, true, false, true},
        {"a member of another kind", &withEdit, true, false, true},
        {"a creation handler missing", &missingOnCreate, true, true, true},
        {"a label naming a control the window lacks", &withLabel, true, true, true},
    };
    for (const Row &row : rows) {
        bool failed = false;
        try {
            // A form that loads is destroyed at the end of the try block, before the next row
            // builds another with the same name.
            TFormFaulty form(*row.layout, row.bindButton, row.giveHandler);
            CHECK(form.ButtonGo != nullptr);
        } catch (const std::logic_error &) {
            failed = true;
        }
        CHECK_EQUAL(failed, row.fails, row.name);
    }
}

// ---- An error that escapes a handler ----

class TFormThrowing : public TForm
{
public:
    explicit TFormThrowing(const TFormLayout &layout) : TForm(layout)
    {
        Bind("ButtonGo", ButtonGo);
        Handler("ButtonGoClick", &TFormThrowing::ButtonGoClick);
        Load();
    }
    // Throws the text that errorInHandler later looks for in the message box, so the two strings
    // must stay the same.
    void ButtonGoClick(TObject *) { throw std::runtime_error("Ошибка в обработчике"); }
    TButton *ButtonGo = nullptr;
};

// The list travels through the LPARAM as a pointer. Returning TRUE continues the enumeration;
// FALSE would stop it after the first child.
BOOL CALLBACK collectText(HWND control, LPARAM texts)
{
    reinterpret_cast<std::vector<String> *>(texts)->push_back(windowTextOf(control));
    return TRUE;
}

// The error is shown in a message box, and the program goes on.
void errorInHandler()
{
    const TFormLayout layout{"FormThrowing", u"", 0, 0, 100, 50, 0, 0, TBorderStyle::bsSingle, nullptr, clickableButton, 1};
    TFormThrowing form(layout);
    std::vector<String> shown;
    // Queued before the click, because the click does not return while the message box is open. It
    // runs from the box's own message loop.
    later([&shown] {
        // "#32770" is the window class of dialogs, message boxes included. If no box is found the
        // list stays empty and the check below fails.
        HWND box = FindWindowW(L"#32770", nullptr);
        if (!box)
            return;
        EnumChildWindows(box, collectText, reinterpret_cast<LPARAM>(&shown));
        // The command for OK is posted, so this function has returned before the box closes and
        // lets the click finish.
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    SendMessageW(handleOf(form.ButtonGo), BM_CLICK, 0, 0);
    // The list also holds the label of the box's button, so one matching text among several is
    // enough.
    bool found = false;
    for (const String &text : shown)
        found = found || text == u"Ошибка в обработчике";
    CHECK_EQUAL(found, true, "the message box shows the error");
    // The window must have survived the exception, which shows that the error ended the handler
    // and not the form.
    CHECK(IsWindow(handleOf(&form)));
}

// The order matters, because the cases share the program's windows. Those that look at the
// starting state come first, and optionsApply comes after the cases that expect the starting
// colour. The last three use no state it leaves behind.
const checks::Case allCases[] = {
    {"only the main window is visible at start", onlyMainWindowVisibleAtStart},
    {"frames and places", framesAndPlaces},
    {"controls in place", controlsInPlace},
    {"the Options window resizes", optionsResizes},
    {"window font", windowFont},
    {"program icon", programIcon},
    {"colours at start", colorsAtStart},
    {"first focus and tab order", firstFocusAndTabOrder},
    {"Enter and Escape", enterAndEscape},
    {"length label", lengthLabel},
    {"a paste counts once", pasteCountsOnce},
    {"radio group", radioGroup},
    {"About is modal", aboutIsModal},
    {"focus returns", focusReturns},
    {"Options shown again", optionsShownAgain},
    {"Options apply", optionsApply},
    {"show states", showStates},
    {"an error in a handler", errorInHandler},
    {"layout errors", layoutErrors},
};

} // namespace

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    application.Initialize();
    createProgramForms(application);
    // Queued before Run, so the cases execute inside the program's own event loop, with the
    // windows created and messages being delivered.
    later([] {
        noteWineDifferences();
        checks::runCases(allCases);
        // Closing the main window is what ends Run. It is posted, so this function finishes first.
        PostMessageW(handleOf(FormGeneral), WM_CLOSE, 0, 0);
    }, 100);
    const int exitStatus = application.Run();
    // The checks below run outside runCases, so the name they are reported under is set by hand.
    checks::currentCase() = "closing the main window";
    CHECK_EQUAL(exitStatus, 0, "exit status of the event loop");
    CHECK(!IsWindowVisible(handleOf(FormGeneral)));
    // The summary becomes the exit status of the test program.
    return checks::summary();
}
