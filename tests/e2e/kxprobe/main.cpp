// kxprobe: a test's eyes and hands inside the Wine session of the program
// under test.  It finds a top-level window by its title, prints the window
// and its controls (ids, classes, texts, visibility), and posts or sends
// messages to it.  Exit code 0 on success, 1 when the window is not there,
// 2 on a usage error.
//
//   kxprobe wait TITLE SECONDS           until the window exists (prints it)
//   kxprobe gone TITLE SECONDS           until no window has that title
//   kxprobe dump TITLE                   the window and all its descendants
//   kxprobe windows                      every top-level window
//   kxprobe settext TITLE ID TEXT        WM_SETTEXT to control ID
//   kxprobe command TITLE ID             posts WM_COMMAND BN_CLICKED of ID
//   kxprobe post TITLE MSG WPARAM LPARAM posts a message (numbers: C syntax)
//   kxprobe send TITLE MSG WPARAM LPARAM sends a message, prints the result
//   kxprobe watch TITLE SECONDS [STRIPID] every change of the controls, and the
//                                        strip's filled width, until it is gone
//   kxprobe procs                        running processes: pid and file name
//   kxprobe launch COMMANDLINE [SECONDS] runs a command line as the shell does,
//                                        prints exit=CODE (all 32 bits)
//   kxprobe textsize TITLE ID INCREASE   GetTextExtentPoint32 of control ID's text
//                                        (ID 0: the window's own) in the message
//                                        font made INCREASE pixels taller
//
// The probe is DPI-aware, so that it sees the program's windows and fonts in
// the same pixels as the program does.
#include <windows.h>
#include <tlhelp32.h>
#include <stdlib.h>
#include <wchar.h>

#include <vector>
#include "drawhelpers.h"
#include "probewindows.h"
#include "watch.h"

namespace {

ULONG_PTR Number(const wchar_t* text)
{
    return static_cast<ULONG_PTR>(wcstoull(text, nullptr, 0));
}

HWND WaitFor(const wchar_t* title, double seconds, bool present)
{
    DWORD deadline = GetTickCount() + static_cast<DWORD>(seconds * 1000);
    for (;;) {
        HWND hwnd = FindTopWindow(title);
        if ((hwnd != nullptr) == present || static_cast<LONG>(GetTickCount() - deadline) >= 0)
            return hwnd;
        Sleep(100);
    }
}

int ListProcesses()
{
    HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (hSnap == INVALID_HANDLE_VALUE)
        return 1;
    PROCESSENTRY32W pe = {};
    pe.dwSize = sizeof(pe);
    for (BOOL ok = Process32FirstW(hSnap, &pe); ok; ok = Process32NextW(hSnap, &pe))
        Out(L"pid=%lu exe=%s\n", pe.th32ProcessID, pe.szExeFile);
    CloseHandle(hSnap);
    return 0;
}

int PrintTextSize(HWND hwnd, int nIncrease)
{
    wchar_t szText[512] = {0};
    GetWindowTextW(hwnd, szText, 512);
    LOGFONTW lf;
    GetMessageLogFont(&lf);
    lf.lfHeight -= nIncrease;
    HFONT hFont = CreateFontIndirectW(&lf);
    HDC hDC = GetDC(nullptr);
    HGDIOBJ hOld = SelectObject(hDC, hFont);
    SIZE size = {0, 0};
    BOOL bOk = GetTextExtentPoint32W(hDC, szText, static_cast<int>(wcslen(szText)), &size);
    SelectObject(hDC, hOld);
    ReleaseDC(nullptr, hDC);
    DeleteObject(hFont);
    Out(L"cx=%ld cy=%ld\n", size.cx, size.cy);
    return bOk ? 0 : 1;
}

// Starts a command line as the shell starts a registered one (CreateProcess
// with no application name: it takes the program from the line itself) and
// prints its exit code whole, 32 bits: Wine's own exit status keeps 8.
int Launch(const wchar_t* pszLine, double dSeconds)
{
    std::vector<wchar_t> line(pszLine, pszLine + wcslen(pszLine) + 1);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        Out(L"error=%lu\n", GetLastError());
        return 1;
    }
    CloseHandle(pi.hThread);
    DWORD nWait = WaitForSingleObject(pi.hProcess, static_cast<DWORD>(dSeconds * 1000));
    DWORD nExit = 0;
    GetExitCodeProcess(pi.hProcess, &nExit);
    CloseHandle(pi.hProcess);
    if (nWait != WAIT_OBJECT_0) {
        Out(L"timeout\n");
        return 1;
    }
    Out(L"exit=%lu\n", nExit);
    return 0;
}

int WindowCommand(const wchar_t* cmd, HWND hwnd, int argc, wchar_t** argv)
{
    if (!wcscmp(cmd, L"textsize") && argc >= 5) {
        int id = static_cast<int>(Number(argv[3]));
        HWND hCtl = id ? FindChildById(hwnd, id) : hwnd;
        return hCtl ? PrintTextSize(hCtl, static_cast<int>(wcstol(argv[4], nullptr, 0))) : 1;
    }
    if (!wcscmp(cmd, L"dump")) {
        DumpTree(hwnd);
        return 0;
    }
    if ((!wcscmp(cmd, L"settext") && argc >= 5) || (!wcscmp(cmd, L"command") && argc >= 4)) {
        int id = static_cast<int>(Number(argv[3]));
        HWND hCtl = FindChildById(hwnd, id);
        if (!hCtl)
            return 1;
        if (cmd[0] == L's') {
            DWORD_PTR result = 0;
            SendMessageTimeoutW(hCtl, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[4]), SMTO_ABORTIFHUNG, 5000, &result);
        } else {
            PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(hCtl));
        }
        return 0;
    }
    if ((!wcscmp(cmd, L"post") || !wcscmp(cmd, L"send")) && argc >= 6) {
        UINT msg = static_cast<UINT>(Number(argv[3]));
        WPARAM wParam = static_cast<WPARAM>(Number(argv[4]));
        LPARAM lParam = static_cast<LPARAM>(Number(argv[5]));
        if (cmd[0] == L'p')
            return PostMessageW(hwnd, msg, wParam, lParam) ? 0 : 1;
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutW(hwnd, msg, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result))
            return 1;
        Out(L"result=%Id\n", static_cast<INT_PTR>(result));
        return 0;
    }
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    SetProcessDPIAware();
    if (argc < 2)
        return 2;
    const wchar_t* cmd = argv[1];
    if (!wcscmp(cmd, L"windows")) {
        DumpTopWindows();
        return 0;
    }
    if (!wcscmp(cmd, L"procs"))
        return ListProcesses();
    if (argc < 3)
        return 2;
    if (!wcscmp(cmd, L"wait") || !wcscmp(cmd, L"gone")) {
        bool present = cmd[0] == L'w';
        HWND hwnd = WaitFor(argv[2], argc > 3 ? wcstod(argv[3], nullptr) : 10.0, present);
        if (hwnd)
            DumpWindow(hwnd);
        return (hwnd != nullptr) == present ? 0 : 1;
    }
    if (!wcscmp(cmd, L"launch"))
        return Launch(argv[2], argc > 3 ? wcstod(argv[3], nullptr) : 120.0);
    if (!wcscmp(cmd, L"watch"))
        return WatchWindow(argv[2], argc > 3 ? wcstod(argv[3], nullptr) : 10.0,
                           argc > 4 ? static_cast<int>(Number(argv[4])) : 1004);
    HWND hwnd = FindTopWindow(argv[2]);
    if (!hwnd)
        return 1;
    return WindowCommand(cmd, hwnd, argc, argv);
}
