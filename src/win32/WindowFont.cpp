// The windows' font: MS Sans Serif 8 pt, or what stands for it on this system.
#include "WindowFont.h"

#include <array>

namespace {

int CALLBACK noteFound(const LOGFONTW *, const TEXTMETRICW *, DWORD, LPARAM found)
{
    *reinterpret_cast<bool *>(found) = true;
    return 0;
}

bool hasCyrillicFace(const wchar_t *face)
{
    LOGFONTW wanted{};
    wanted.lfCharSet = RUSSIAN_CHARSET;
    lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &wanted, noteFound, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

std::wstring messageBoxFace()
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return metrics.lfMessageFont.lfFaceName;
    return L"Tahoma";
}

} // namespace

std::wstring windowFontFace()
{
    for (const wchar_t *face : std::array{L"MS Sans Serif", L"Microsoft Sans Serif"})
        if (hasCyrillicFace(face))
            return face;
    return messageBoxFace();
}

HFONT createWindowFont()
{
    HDC screen = GetDC(nullptr);
    const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);

    LOGFONTW font{};
    font.lfHeight = -MulDiv(8, pixelsPerInch, 72);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    const std::wstring face = windowFontFace();
    // The Russian half of a face that has one, so that its letters come from it.
    if (hasCyrillicFace(face.c_str()))
        font.lfCharSet = RUSSIAN_CHARSET;
    lstrcpynW(font.lfFaceName, face.c_str(), LF_FACESIZE);
    return CreateFontIndirectW(&font);
}
