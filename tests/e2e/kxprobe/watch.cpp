#include "watch.h"
#include <string>
#include <wchar.h>
#include "probewindows.h"

namespace {

// Pixels of the bar's green gradient in the strip's middle row, read back
// from the screen: the part of the strip that shows progress.
int FilledWidth(HWND hStrip, int* pnWidth)
{
    RECT rc;
    GetWindowRect(hStrip, &rc);
    *pnWidth = rc.right - rc.left;
    HDC hdc = GetDC(nullptr);
    int y = (rc.top + rc.bottom) / 2, nFilled = 0;
    for (int x = rc.left; x < rc.right; ++x) {
        COLORREF cr = GetPixel(hdc, x, y);
        if (GetGValue(cr) >= 150 && GetRValue(cr) <= 60 && GetBValue(cr) <= 100)
            ++nFilled;
    }
    ReleaseDC(nullptr, hdc);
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
        _snwprintf(szLine, 400, L":fill=%d/%d", nFilled, nWidth);
        szLine[399] = 0;
        snap->text += szLine;
    }
    snap->text += L":";
    snap->text += szText;
    snap->text += L"|";
    return TRUE;
}

} // namespace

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
