// The installed product's places, from its installation folder and its
// name: the files in the folder, the Start Menu folder with its shortcuts,
// the desktop shortcut and the uninstall key. The installer makes them and
// the uninstaller removes them, both from this one description.
#pragma once

#include "kxstring.h"
#include "productfiles.h"

#ifdef _WIN32
#include <windows.h>
// The uninstall key's registry view: the program's own, which the installer
// and its uninstaller share (the 32-bit view, Wow6432Node on 64-bit Windows,
// for the shipped PE32 programs; the 64-bit one for their PE32+ twins).
#define KX_UNINSTALL_KEY_VIEW 0
#endif

// Whether looking up a shell folder may create it: the installer may, the
// uninstaller never does (it would make a folder only to remove it).
enum KxFolderUse { KX_FOLDER_FIND, KX_FOLDER_CREATE };

class KxProductLayout {
public:
    // strFolder with or without its trailing "\".
    KxProductLayout(const KxStringW& strFolder, const KxStringW& strProduct);

    const KxStringW& Folder() const { return m_strFolder; }  // with its trailing "\"
    const KxStringW& Product() const { return m_strProduct; }
    KxStringW MainProgram() const;
    KxStringW Uninstaller() const;
    KxStringW Log() const;
    // Under HKEY_LOCAL_MACHINE, in KX_UNINSTALL_KEY_VIEW.
    KxStringW UninstallKey() const;

    // The places under the shell's folders, given those folders (with or
    // without "\"); an empty shell folder gives an empty place.
    // PROGRAMS\NAME\ .
    KxStringW StartMenuIn(const KxStringW& strPrograms) const;
    // DESKTOP\NAME.lnk .
    KxStringW DesktopLinkIn(const KxStringW& strDesktop) const;
    // FOLDER\LINKNAME.lnk: a shortcut file in a folder.
    static KxStringW ShortcutIn(const KxStringW& strFolder, const KxStringW& strLinkName);

#ifdef _WIN32
    // The same places under this machine's common programs and common
    // desktop folders; empty when the shell has none.
    KxStringW StartMenu(KxFolderUse use) const;
    KxStringW DesktopLink(KxFolderUse use) const;
#endif

private:
    KxStringW InFolder(const char* pszName) const;

    KxStringW m_strFolder;
    KxStringW m_strProduct;
};
