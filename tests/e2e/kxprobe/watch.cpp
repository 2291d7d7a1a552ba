#include "watch.h"
#include <string>
#include <wchar.h>
#include "probewindows.h"

namespace {

// Pixels of the bar's green gradient in the strip's middle row, read back
// from the screen: the part of the strip that shows progress.  The row is
// copied in one blit, so that the sample is one moment of the screen and not
// a pixel-by-pixel scan during which the strip goes on drawing.
int FilledWidth(HWND hStrip, int* pnWidth)
{
    RECT rc;
    GetWindowRect(hStrip, &rc);
    int nWidth = rc.right - rc.left, nFilled = 0;
    *pnWidth = nWidth;
    if (nWidth <= 0)
        return 0;
    HDC hdcScreen = GetDC(nullptr);
    HDC hdcRow = CreateCompatibleDC(hdcScreen);
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = nWidth;
    bmi.bmiHeader.biHeight = 1;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    HBITMAP hRow = CreateDIBSection(hdcRow, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (hRow) {
        HGDIOBJ hOld = SelectObject(hdcRow, hRow);
        BitBlt(hdcRow, 0, 0, nWidth, 1, hdcScreen, rc.left, (rc.top + rc.bottom) / 2, SRCCOPY);
        GdiFlush();
        const BYTE* p = static_cast<const BYTE*>(pBits);  // B, G, R, unused
        for (int x = 0; x < nWidth; ++x, p += 4)
            if (p[1] >= 150 && p[2] <= 60 && p[0] <= 100)
                ++nFilled;
        SelectObject(hdcRow, hOld);
        DeleteObject(hRow);
    }
    DeleteDC(hdcRow);
    ReleaseDC(nullptr, hdcScreen);
    return nFilled;
}

struct Snapshot {
    std::wstring text;
    int nStripId;
};

BOOL CALLBACK AddChild(HWND hwnd, LPARAM lParam)
{
    Snapshot* snap = reinterpret_cast<Snapshot*>(lParam);
    wchar_t szText[256] = {0};
    DWORD_PTR result = 0;
    SendMessageTimeoutW(hwnd, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(szText), SMTO_ABORTIFHUNG, 1000, &result);
    int id = GetDlgCtrlID(hwnd);
    wchar_t szLine[400];
    _snwprintf(szLine, 400, L" id=%d:v%d:e%d", id, IsWindowVisible(hwnd) ? 1 : 0, IsWindowEnabled(hwnd) ? 1 : 0);
    szLine[399] = 0;
    snap->text += szLine;
    if (id == snap->nStripId && IsWindowVisible(hwnd)) {
        int nWidth = 0, nFilled = FilledWidth(hwnd, &nWidth);
        // Hidden while being read: the dialog may already have painted over
        // it, so the sample shows nothing of the bar.
        if (IsWindowVisible(hwnd)) {
            _snwprintf(szLine, 400, L":fill=%d/%d", nFilled, nWidth);
            szLine[399] = 0;
            snap->text += szLine;
        }
    }
    snap->text += L":";
    snap->text += szText;
    snap->text += L"|";
    return TRUE;
}

}  // namespace

int WatchWindow(const wchar_t* title, double seconds, int nStripId)
{
    HWND hwnd = FindTopWindow(title);
    if (!hwnd)
        return 1;
    DWORD start = GetTickCount();
    std::wstring last;
    while (IsWindow(hwnd) && GetTickCount() - start < static_cast<DWORD>(seconds * 1000)) {
        Snapshot snap = {L"", nStripId};
        EnumChildWindows(hwnd, AddChild, reinterpret_cast<LPARAM>(&snap));
        if (snap.text != last) {
            Out(L"t=%lu%s\n", GetTickCount() - start, snap.text.c_str());
            last = snap.text;
        }
        Sleep(20);
    }
    Out(L"t=%lu %s\n", GetTickCount() - start, IsWindow(hwnd) ? L"timeout" : L"gone");
    return 0;
}
