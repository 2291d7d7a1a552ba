// The portable half of the post-install steps: names, targets and values.
// The platform half (shortcut files, registry) is registration_win.cpp on
// Windows and registration_posix.cpp elsewhere.
#include "registration.h"

#include "installlog.h"

char g_szProductName[128] = {0};

KxStringW WithBackslash(const KxStringW& strDir)
{
    KxStringW str = strDir;
    if (str.IsEmpty() || str.GetAt(str.GetLength() - 1) != KXT('\\')) str += KXT('\\');
    return str;
}

KxStringW ProductNameW()
{
    return KxStringW(g_szProductName);
}

KxStringW UninstallKeyPath()
{
    KxStringW str(UNINSTALL_KEY_BASE);
    str += ProductNameW();
    return str;
}

void GetUninstallValues(const KxStringW& strDir, UninstallValue* pValues)
{
    KxStringW strFolder = WithBackslash(strDir);
    KxStringW strUninstaller = strFolder;
    strUninstaller += UNINSTALLER_NAME;
    KxStringW strProgram = strFolder;
    strProgram += MAIN_PROGRAM_NAME;
    pValues[0] = {"DisplayName", ProductNameW()};
    pValues[1] = {"UninstallString", strUninstaller};
    pValues[2] = {"DisplayIcon", strProgram};
    pValues[3] = {"Publisher", KxStringW(UNINSTALL_PUBLISHER)};
    pValues[4] = {"InstallLocation", strFolder};
}

bool CreateStartMenuLinks(const KxStringW& strDir)
{
    KxStringW strFolder = WithBackslash(strDir);
    KxStringW strTarget = strFolder;
    strTarget += MAIN_PROGRAM_NAME;
    KxStringW strName = ProductNameW();
    strName += ".lnk";
    CreateFileStartMenu(strTarget, strName);

    strTarget = strFolder;
    strTarget += UNINSTALLER_NAME;
    strName = GetLangText(g_nLanguage, MSG_UNINSTALL);
    strName += ".lnk";
    CreateFileStartMenu(strTarget, strName);
    return true;
}

bool CreateDesktopLink(const KxStringW& strDir)
{
    KxStringW strTarget = WithBackslash(strDir);
    strTarget += MAIN_PROGRAM_NAME;
    KxStringW strName = ProductNameW();
    strName += ".lnk";
    CreateFileDesktop(strTarget, strName);
    return true;
}
