// Post-install steps: the Start Menu folder with its two shortcuts, the
// desktop shortcut and the uninstall entry, all named after the product.
#pragma once

#include "kxstring.h"
#include "productfiles.h"

// The product name in the ANSI code page, NUL-terminated: the title field's
// text before its first ";". Written once by start-up, read here.
extern char g_szProductName[128];

#define UNINSTALL_PUBLISHER "Norvane"

// Each step takes the installation folder; none of them reports or logs.
bool CreateStartMenuLinks(const KxStringW& strDir);
bool CreateDesktopLink(const KxStringW& strDir);
bool RegisterUninstall(const KxStringW& strDir);

// Shortcut operations: the product's folder under the common Start Menu
// programs, the common desktop, and one .lnk file.
int CreateFileStartMenu(const KxStringW& strTarget, const KxStringW& strName);
int CreateFileDesktop(const KxStringW& strTarget, const KxStringW& strName);
bool CreateLinkFile(const KxStringW& strTarget, const KxStringW& strLinkPath);

// The texts the steps build, kept apart from the platform calls so that they
// can be checked on every platform.
KxStringW WithBackslash(const KxStringW& strDir);
KxStringW ProductNameW();
KxStringW UninstallKeyPath();
struct UninstallValue {
    const char* pszName;
    KxStringW strData;
};
enum { UNINSTALL_VALUE_COUNT = 5 };
// DisplayName, UninstallString, DisplayIcon, Publisher, InstallLocation.
void GetUninstallValues(const KxStringW& strDir, UninstallValue* pValues);
