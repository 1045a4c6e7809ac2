// Prints, in UTF-8, the text of a window of a running program: the top-level window of that
// title, or its first control whose text starts with the given start; or where on the screen
// the window's client area starts. Ends with 1 where there is no such window.
//
//   window_text.exe TITLE [START]
//   window_text.exe TITLE --client-origin        prints "X Y"
//   window_text.exe TITLE --show-state           prints "maximised", "minimised" or "normal"
//   window_text.exe TITLE --picture FILE.ppm     writes the client area as it is on the screen
#include <windows.h>

#include <string>

namespace {

// Asked of the window itself: GetWindowText would give another program's
// field only the text it was made with.
std::wstring textOf(HWND window)
{
    DWORD_PTR length = 0;
    SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length);
    std::wstring text(size_t(length) + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, text.size(), LPARAM(text.data()), SMTO_ABORTIFHUNG, 2000, &copied);
    text.resize(size_t(copied));
    return text;
}

struct Search {
    std::wstring start;
    HWND found = nullptr;
};

BOOL CALLBACK findControl(HWND control, LPARAM context)
{
    auto &search = *reinterpret_cast<Search *>(context);
    if (textOf(control).rfind(search.start, 0) != 0)
        return TRUE;
    search.found = control;
    return FALSE;
}

void print(const std::wstring &text)
{
    std::string utf8(size_t(WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), utf8.data(), int(utf8.size()), nullptr, nullptr);
    utf8 += '\n';
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), utf8.data(), DWORD(utf8.size()), &written, nullptr);
}

// The window's client area as the screen shows it, as a binary PPM picture.
bool writePicture(HWND window, const wchar_t *file)
{
    RECT client{};
    GetClientRect(window, &client);
    const int width = client.right, height = client.bottom;
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO format{};
    format.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void *bits = nullptr;
    HBITMAP picture = CreateDIBSection(screen, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ before = SelectObject(memory, picture);
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    std::string ppm = "P6\n" + std::to_string(width) + ' ' + std::to_string(height) + "\n255\n";
    const int stride = (width * 3 + 3) & ~3;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const auto *pixel = static_cast<const unsigned char *>(bits) + row * stride + column * 3;
            ppm += {char(pixel[2]), char(pixel[1]), char(pixel[0])};
        }
    SelectObject(memory, before);
    DeleteObject(picture);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    HANDLE out = CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    const bool ok = out != INVALID_HANDLE_VALUE && WriteFile(out, ppm.data(), DWORD(ppm.size()), &written, nullptr);
    CloseHandle(out);
    return ok;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc < 2)
        return 2;
    HWND window = FindWindowW(nullptr, argv[1]);
    if (!window)
        return 1;
    if (argc < 3) {
        print(textOf(window));
        return 0;
    }
    if (std::wstring(argv[2]) == L"--client-origin") {
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        print(std::to_wstring(origin.x) + L' ' + std::to_wstring(origin.y));
        return 0;
    }
    if (std::wstring(argv[2]) == L"--picture" && argc > 3)
        return writePicture(window, argv[3]) ? 0 : 1;
    if (std::wstring(argv[2]) == L"--show-state") {
        print(IsZoomed(window) ? L"maximised" : IsIconic(window) ? L"minimised" : L"normal");
        return 0;
    }
    Search search{argv[2]};
    EnumChildWindows(window, findControl, reinterpret_cast<LPARAM>(&search));
    if (!search.found)
        return 1;
    print(textOf(search.found));
    return 0;
}
