/*
 * Feeds this system's Windows folder and the version in g_nOsMajor and g_nOsMinor to
 * DefaultInstallDir.
 */
#include <windows.h>
#include "installfolder.h"
#include "kxsystem.h"

KxStringW SystemDefaultInstallDir()
{
    wchar_t szWindows[MAX_PATH] = {0};
    GetWindowsDirectoryW(szWindows, MAX_PATH);
    return DefaultInstallDir(szWindows, static_cast<int>(g_nOsMajor), static_cast<int>(g_nOsMinor));
}
