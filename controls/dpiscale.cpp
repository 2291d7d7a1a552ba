/*
 * Returns a window's DPI from GetDpiForWindow when user32 exports it, else from the screen's
 * horizontal logical pixels, with 96 as the last resort.
 */
#include "dpiscale.h"

int KxWindowDpi(HWND hWnd)
{
    // Looked up at run time: Windows 7 and 8 have no GetDpiForWindow.
    typedef UINT(WINAPI * GetDpiForWindowFn)(HWND);
    static const GetDpiForWindowFn pGetDpiForWindow = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (pGetDpiForWindow && hWnd) {
        UINT nDpi = pGetDpiForWindow(hWnd);
        // A zero result falls back to the screen value.
        if (nDpi)
            return static_cast<int>(nDpi);
    }
    HDC hScreen = ::GetDC(nullptr);
    int nDpi = ::GetDeviceCaps(hScreen, LOGPIXELSX);
    ::ReleaseDC(nullptr, hScreen);
    return nDpi > 0 ? nDpi : KX_BASE_DPI;
}
