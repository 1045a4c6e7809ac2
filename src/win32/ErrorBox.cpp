// Showing an error that escaped the program's code, in the system's message box.
#include "ErrorBox.h"

#include <windows.h>

#include <string>

namespace {

std::wstring fromUtf8(const char *text)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring wide(size_t(length > 0 ? length : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
    wide.resize(wide.size() - 1);
    return wide;
}

// The program's file name without its folder and extension, as the title.
std::wstring programName()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring name = path;
    name.erase(0, name.find_last_of(L"\\/") + 1);
    return name.substr(0, name.find_last_of(L'.'));
}

} // namespace

void showError(const std::exception &error)
{
    MessageBoxW(GetActiveWindow(), fromUtf8(error.what()).c_str(), programName().c_str(), MB_OK | MB_ICONERROR);
}
