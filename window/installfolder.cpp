#include "installfolder.h"
#include <wchar.h>

namespace {
const wchar_t kProductFolder[] = L"QoVelmo\\";
}

void DefaultInstallDir(const wchar_t* windowsDir, int major, int minor, wchar_t (&out)[MAX_PATH])
{
    // Follows the version number alone, not the bitness of the system: the
    // installer is built for Vista to 8.1 on 64-bit machines.
    bool bX86Folder = major == 6 && minor >= 0 && minor <= 3;
    wsprintfW(out, L"%c:\\%s%s", windowsDir[0], bX86Folder ? L"Program Files (x86)\\" : L"Program Files\\",
              kProductFolder);
}

bool ComposeChosenFolder(const wchar_t* chosen, wchar_t (&out)[MAX_PATH])
{
    size_t n = wcslen(chosen);
    bool bSlash = n == 0 || chosen[n - 1] != L'\\';
    size_t total = n + (bSlash ? 1 : 0) + wcslen(kProductFolder);
    // A cut path would name another folder than the one chosen: refuse it.
    if (total >= MAX_PATH)
        return false;
    wcscpy(out, chosen);
    if (bSlash)
        wcscat(out, L"\\");
    wcscat(out, kProductFolder);
    return true;
}
