#include "installfolder.h"

namespace {
const KXCHAR kProductFolder[] = KXT("QoVelmo\\");
}

KxStringW DefaultInstallDir(const KXCHAR* windowsDir, int major, int minor)
{
    // Follows the version number alone, not the bitness of the system: the
    // installer is built for Vista to 8.1 on 64-bit machines.
    bool bX86Folder = major == 6 && minor >= 0 && minor <= 3;
    KxStringW dir(windowsDir, 1);
    dir += KXT(":\\");
    dir += bX86Folder ? KXT("Program Files (x86)\\") : KXT("Program Files\\");
    dir += kProductFolder;
    return dir;
}

bool ComposeChosenFolder(const KXCHAR* chosen, KxStringW& folder)
{
    KxStringW result(chosen);
    if (result.IsEmpty() || result.GetAt(result.GetLength() - 1) != KXT('\\'))
        result += KXT('\\');
    result += kProductFolder;
    // A cut path would name another folder than the one chosen: refuse it.
    if (result.GetLength() >= MAX_PATH)
        return false;
    folder = result;
    return true;
}
