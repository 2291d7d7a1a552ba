// kxuninstall: the uninstaller kxpack puts into every package that brings
// none of its own. It removes what its appended list names from the folder
// it sits in, and the product's shortcuts and uninstall entry.
//   (no arguments)  asks once, removes, says what was removed or what stayed
//   /S              the same without any window
#include "kxdllsearch.h"
#include "kxexitcode.h"
#include "selfremoval_win.h"
#include "uninstalljob_win.h"

#include <windows.h>
#include <shellapi.h>
#include <stdlib.h>

namespace {

// Where the arguments start: after the program's name as CreateProcess
// reads it. A quoted name ends at its closing quote; an unquoted one may
// hold spaces ("C:\Program Files\...\Uninstall.exe /S", as an unquoted
// UninstallString starts it), so the module's own path is skipped whole
// when the line begins with it, else the name ends at the first blank.
const WCHAR* SkipProgramName(const WCHAR* pszLine)
{
    if (*pszLine == L'"') {
        const WCHAR* pszEnd = wcschr(pszLine + 1, L'"');
        return pszEnd ? pszEnd + 1 : pszLine + wcslen(pszLine);
    }
    WCHAR szSelf[32768] = {0};
    DWORD n = GetModuleFileNameW(nullptr, szSelf, 32768);
    if (n > 0 && n < 32768 && _wcsnicmp(pszLine, szSelf, n) == 0 &&
        (pszLine[n] == 0 || pszLine[n] == L' ' || pszLine[n] == L'\t'))
        return pszLine + n;
    while (*pszLine && *pszLine != L' ' && *pszLine != L'\t') ++pszLine;
    return pszLine;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    // Users start it from the product's folder, often with administrator
    // rights: that folder is no place to take DLLs from.
    KxRestrictDllSearch();
    // CommandLineToArgvW takes its first word as the program's name: give it one.
    KxStringW strArgs(L"x");
    strArgs += SkipProgramName(GetCommandLineW());
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(strArgs, &argc);
    if (!argv) return KX_EXIT_BAD_ARGUMENTS;
    int nExit;
    if (argc == 1) {
        nExit = RunUninstall(false);
    } else if (argc == 2 && _wcsicmp(argv[1], L"/S") == 0) {
        nExit = RunUninstall(true);
    } else if (argc == 4 && wcscmp(argv[1], SELF_REMOVAL_SWITCH) == 0) {
        HANDLE hWaitFor = reinterpret_cast<HANDLE>(ULONG_PTR(wcstoul(argv[2], nullptr, 10)));
        nExit = FinishSelfRemoval(hWaitFor, KxStringW(argv[3]));
    } else {
        bool bSilent = false;
        for (int i = 1; i < argc; ++i) bSilent = bSilent || _wcsicmp(argv[i], L"/S") == 0;
        if (!bSilent)
            MessageBoxW(nullptr, L"无法识别的参数。用法：Uninstall.exe [/S]\n/S：不显示任何窗口，直接卸载。", L"卸载",
                        MB_OK | MB_ICONERROR);
        nExit = KX_EXIT_BAD_ARGUMENTS;
    }
    LocalFree(argv);
    return nExit;
}
