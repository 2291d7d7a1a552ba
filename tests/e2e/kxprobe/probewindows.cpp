/*
 * Finds windows of other processes by exact title or by control id, and prints one line per window
 * as UTF-8 on standard output. Each finder passes a small struct to an enumeration callback
 * through the LPARAM; the callback fills it in and returns FALSE to stop once it has an answer.
 * DumpTree and DumpTopWindows share one callback that formats each window through DumpWindow and
 * Out.
 */
#include "probewindows.h"
#include <stdarg.h>
#include <stdio.h>
#include <wchar.h>

namespace {

// Result of a title search: the first visible match, and the first hidden match kept as a
// fallback.
struct FindTop {
    const wchar_t* title;
    HWND visible;
    HWND hidden;
};

BOOL CALLBACK FindTopProc(HWND hwnd, LPARAM lParam)
{
    FindTop* find = reinterpret_cast<FindTop*>(lParam);
    wchar_t szText[512] = {0};
    GetWindowTextW(hwnd, szText, 512);
    // Exact, case-sensitive comparison of at most 511 characters of the title.
    if (wcscmp(szText, find->title) != 0)
        return TRUE;
    // A visible match ends the enumeration at once; a hidden one is kept only if it is the first,
    // and the search goes on.
    if (IsWindowVisible(hwnd)) {
        find->visible = hwnd;
        return FALSE;
    }
    if (!find->hidden)
        find->hidden = hwnd;
    return TRUE;
}

struct FindChild {
    int id;
    HWND found;
};

// EnumChildWindows walks all descendants, so the first window in enumeration order with the id
// wins, even a grandchild.
BOOL CALLBACK FindChildProc(HWND hwnd, LPARAM lParam)
{
    FindChild* find = reinterpret_cast<FindChild*>(lParam);
    if (GetDlgCtrlID(hwnd) != find->id)
        return TRUE;
    find->found = hwnd;
    return FALSE;
}

BOOL CALLBACK DumpProc(HWND hwnd, LPARAM)
{
    DumpWindow(hwnd);
    return TRUE;
}

}  // namespace

HWND FindTopWindow(const wchar_t* title)
{
    FindTop find = {title, nullptr, nullptr};
    EnumWindows(FindTopProc, reinterpret_cast<LPARAM>(&find));
    return find.visible ? find.visible : find.hidden;
}

HWND FindChildById(HWND dialog, int id)
{
    FindChild find = {id, nullptr};
    EnumChildWindows(dialog, FindChildProc, reinterpret_cast<LPARAM>(&find));
    return find.found;
}

void Out(const wchar_t* format, ...)
{
    wchar_t szWide[2048];
    va_list args;
    va_start(args, format);
    int n = _vsnwprintf(szWide, 2048, format, args);
    va_end(args);
    // On overflow the output is cut to 2047 characters, leaving the last slot for the terminator.
    if (n < 0 || n >= 2048)
        n = 2047;
    szWide[n] = 0;
    char szUtf8[8192];
    // Passing n converts without the terminator, so no zero byte is written. 8192 bytes suffice:
    // each UTF-16 unit gives at most 3 bytes, 2047 × 3 = 6141. If conversion fails, cb is 0 and
    // nothing is written.
    int cb = WideCharToMultiByte(CP_UTF8, 0, szWide, n, szUtf8, sizeof(szUtf8), nullptr, nullptr);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), szUtf8, cb, &written, nullptr);
}

void DumpWindow(HWND hwnd)
{
    wchar_t szClass[128] = {0}, szText[512] = {0};
    GetClassNameW(hwnd, szClass, 128);
    // WM_GETTEXT with a timeout: a hung target must not hang the probe.
    DWORD_PTR result = 0;
    SendMessageTimeoutW(hwnd, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(szText), SMTO_ABORTIFHUNG, 2000, &result);
    RECT rc = {};
    GetWindowRect(hwnd, &rc);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    Out(L"hwnd=%p pid=%lu id=%d class=%s visible=%d enabled=%d iconic=%d rect=%ld,%ld,%ld,%ld text=%s\n",
        (void*)hwnd, pid, GetDlgCtrlID(hwnd), szClass, IsWindowVisible(hwnd) ? 1 : 0,
        IsWindowEnabled(hwnd) ? 1 : 0, IsIconic(hwnd) ? 1 : 0, rc.left, rc.top, rc.right, rc.bottom, szText);
}

void DumpTree(HWND dialog)
{
    DumpWindow(dialog);
    EnumChildWindows(dialog, DumpProc, 0);
}

void DumpTopWindows()
{
    EnumWindows(DumpProc, 0);
}
