// Uninstall.exe: the sample product's uninstaller.  It lives in the
// installation folder, finds its product by the uninstall entry whose
// InstallLocation is that folder, and removes the shortcuts, the files, the
// entry and, at the next restart, itself.  "/S" removes without asking.
#include <windows.h>
#include <wchar.h>
#include "kxdllsearch.h"
#include "removal.h"
#include "uninstallentry.h"

namespace {

const wchar_t kCaption[] = L"卸载";

bool IsSilent()
{
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    bool silent = false;
    for (int i = 1; argv && i < argc; ++i)
        silent = silent || _wcsicmp(argv[i], L"/S") == 0;
    LocalFree(argv);
    return silent;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    // Users copy the uninstaller about: its folder is no place to take DLLs from.
    KxRestrictDllSearch();
    bool silent = IsSilent();
    wchar_t szSelf[MAX_PATH] = {0}, szFolder[MAX_PATH] = {0};
    GetModuleFileNameW(nullptr, szSelf, MAX_PATH);
    wcscpy(szFolder, szSelf);
    wchar_t* pSlash = wcsrchr(szFolder, L'\\');
    if (!pSlash)
        return 2;
    pSlash[1] = 0;

    UninstallEntry entry = {};
    if (!FindUninstallEntry(szFolder, &entry)) {
        if (!silent)
            MessageBoxW(nullptr, L"没有找到本程序的安装信息。", kCaption, MB_OK | MB_ICONERROR);
        return 1;
    }
    wchar_t szText[512];
    if (!silent) {
        _snwprintf(szText, 512, L"确定要卸载“%s”吗？", entry.szProduct);
        szText[511] = 0;
        if (MessageBoxW(nullptr, szText, kCaption, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return 3;
    }
    // The shortcuts' working folder is the installation folder: leave it, so
    // that it can be removed.
    wchar_t szTemp[MAX_PATH];
    if (GetTempPathW(MAX_PATH, szTemp))
        SetCurrentDirectoryW(szTemp);

    bool ok = RemoveShortcuts(entry.szProduct);
    ok = RemoveTreeExcept(szFolder, szSelf) && ok;
    ok = DeleteUninstallEntry(entry) && ok;
    ScheduleSelfRemoval(szSelf, szFolder);
    if (!silent) {
        _snwprintf(szText, 512, ok ? L"“%s”已卸载。" : L"“%s”已卸载，部分文件未能删除。", entry.szProduct);
        szText[511] = 0;
        MessageBoxW(nullptr, szText, kCaption, MB_OK | MB_ICONINFORMATION);
    }
    return ok ? 0 : 4;
}
