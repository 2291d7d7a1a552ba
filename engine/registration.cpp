// The portable half of the post-install steps: names, targets and values.
// The platform half (shortcut files, registry) is registration_win.cpp on
// Windows and registration_posix.cpp elsewhere.
#include "registration.h"

#include "installlog.h"

// Zero-filled, so the product name reads as empty until a title has been loaded.
char g_szProductName[128] = {0};

KxStringW ProductNameW()
{
    return KxStringW(g_szProductName);
}

KxStringW UninstallKeyPath()
{
    // The product name is appended directly to UNINSTALL_KEY_BASE, with nothing added between
    // them.
    KxStringW str(UNINSTALL_KEY_BASE);
    str += ProductNameW();
    return str;
}

unsigned EstimatedSizeKB(unsigned long long ullBytes)
{
    // Any partial KB rounds up: 0 bytes gives 0, 1 and 1024 give 1, and 1025 gives 2.
    unsigned long long ullKB = ullBytes / 1024 + (ullBytes % 1024 ? 1 : 0);
    // Clamped to the DWORD range that EstimatedSize holds.
    return ullKB > 0xFFFFFFFFull ? 0xFFFFFFFFu : unsigned(ullKB);
}

int GetUninstallValues(const KxStringW& strDir, const UninstallFacts& facts, UninstallValue* pValues)
{
    KxStringW strFolder = WithBackslash(strDir);
    // Quoted: unquoted, a path with spaces lets Windows try "C:\Program.exe" first.
    KxStringW strUninstaller(KXT("\""));
    strUninstaller += strFolder;
    strUninstaller += UNINSTALLER_NAME;
    strUninstaller += KXT("\"");
    KxStringW strQuiet = strUninstaller;
    // The quiet command is the same quoted path with the switch after the closing quote.
    strQuiet += " /S";
    KxStringW strProgram = strFolder;
    strProgram += MAIN_PROGRAM_NAME;
    // pValues must have room for UNINSTALL_VALUE_MAX entries. Ten are filled when there is a
    // version, nine otherwise.
    int n = 0;
    pValues[n++] = {"DisplayName", UNINSTALL_SZ, ProductNameW(), 0};
    pValues[n++] = {"UninstallString", UNINSTALL_SZ, strUninstaller, 0};
    pValues[n++] = {"DisplayIcon", UNINSTALL_SZ, strProgram, 0};
    pValues[n++] = {"Publisher", UNINSTALL_SZ, KxStringW(UNINSTALL_PUBLISHER), 0};
    pValues[n++] = {"InstallLocation", UNINSTALL_SZ, strFolder, 0};
    pValues[n++] = {"QuietUninstallString", UNINSTALL_SZ, strQuiet, 0};
    pValues[n++] = {"EstimatedSize", UNINSTALL_DWORD, KxStringW(), EstimatedSizeKB(facts.ullBytes)};
    pValues[n++] = {"NoModify", UNINSTALL_DWORD, KxStringW(), 1};
    pValues[n++] = {"NoRepair", UNINSTALL_DWORD, KxStringW(), 1};
    // When the version is unknown, DisplayVersion is left out rather than written empty.
    if (!facts.strVersion.IsEmpty()) pValues[n++] = {"DisplayVersion", UNINSTALL_SZ, facts.strVersion, 0};
    return n;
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
    // The uninstaller's shortcut is named from the message table in the current language, not
    // after the product.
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
