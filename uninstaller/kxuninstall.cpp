// kxuninstall: the uninstaller kxpack puts into every package that brings
// none of its own. It removes what its appended list names from the folder
// it sits in, and the product's shortcuts and uninstall entry.
//   (no arguments)  asks once, removes, says what was removed or what stayed
//   /S              the same without any window
//   /LOG=PATH       appends the run's log to PATH
#include "commandline.h"
#include "kxdllsearch.h"
#include "kxexitcode.h"
#include "modulepath.h"
#include "selfremoval_win.h"
#include "uninstalljob_win.h"

#include <windows.h>
#include <stdlib.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    // Users start it from the product's folder, often with administrator
    // rights: that folder is no place to take DLLs from.
    KxRestrictDllSearch();
    CommandLine cmd = ParseCommandLine(GetCommandLineW(), CMDLINE_UNINSTALLER, KxModulePath());
    // A log that cannot be written refuses the run before anything is done.
    KxAdminLog log;
    if (cmd.nError != CMDLINE_OK || (!cmd.strLog.IsEmpty() && !log.Open(cmd.strLog))) {
        if (!cmd.bSilent)
            MessageBoxW(nullptr,
                        L"无法识别的参数，或日志文件无法写入。用法：Uninstall.exe [/S] [" LOG_SWITCH L"日志文件]\n"
                        L"/S：不显示任何窗口，直接卸载。\n" LOG_SWITCH L"：把卸载过程追加记录到这个文件（完整路径）。",
                        L"卸载", MB_OK | MB_ICONERROR);
        return KX_EXIT_BAD_ARGUMENTS;
    }
    if (cmd.bFinishRemoval) {
        HANDLE hWaitFor = reinterpret_cast<HANDLE>(ULONG_PTR(wcstoul(cmd.strWaitHandle, nullptr, 10)));
        return FinishSelfRemoval(hWaitFor, cmd.strUninstaller);
    }
    int nExit = RunUninstall(cmd.bSilent, log);
    log.End(nExit);
    return nExit;
}
