// Post-install steps: the Start Menu folder with its two shortcuts, the
// desktop shortcut and the uninstall entry, all named after the product.
#pragma once

#include "kxstring.h"
#include "productfiles.h"
#include "samename.h"

// The product name in the ANSI code page, NUL-terminated: the title field's
// text before its first ";". Written once by start-up, read here.
extern char g_szProductName[128];

#define UNINSTALL_PUBLISHER "Norvane"

// Each step takes the installation folder; none of them reports or logs.
bool CreateStartMenuLinks(const KxStringW& strDir);
bool CreateDesktopLink(const KxStringW& strDir);
// ullInstalledBytes: the installed files' total, for the entry's size.
bool RegisterUninstall(const KxStringW& strDir, unsigned long long ullInstalledBytes);

// Shortcut operations: the product's folder under the common Start Menu
// programs, the common desktop, and one .lnk file.
int CreateFileStartMenu(const KxStringW& strTarget, const KxStringW& strName);
int CreateFileDesktop(const KxStringW& strTarget, const KxStringW& strName);
bool CreateLinkFile(const KxStringW& strTarget, const KxStringW& strLinkPath);

// The texts the steps build, kept apart from the platform calls so that they
// can be checked on every platform.
KxStringW ProductNameW();
KxStringW UninstallKeyPath();
enum UninstallValueType { UNINSTALL_SZ, UNINSTALL_DWORD };
struct UninstallValue {
    const char* pszName;
    UninstallValueType nType;
    KxStringW strData;  // UNINSTALL_SZ
    unsigned nNumber;   // UNINSTALL_DWORD
};
enum { UNINSTALL_VALUE_MAX = 10 };
// What the entry says beyond the folder: the installed files' total in bytes
// and the product's version (empty: none).
struct UninstallFacts {
    unsigned long long ullBytes;
    KxStringW strVersion;
};
// DisplayName, UninstallString (quoted: the path holds spaces),
// DisplayIcon, Publisher, InstallLocation, QuietUninstallString,
// EstimatedSize, NoModify, NoRepair, and DisplayVersion when there is one.
// Returns how many it filled.
int GetUninstallValues(const KxStringW& strDir, const UninstallFacts& facts, UninstallValue* pValues);
// Bytes in KB, rounded up, as EstimatedSize counts them; a DWORD at most.
unsigned EstimatedSizeKB(unsigned long long ullBytes);
