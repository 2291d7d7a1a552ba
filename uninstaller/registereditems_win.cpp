/*
 * Removes what the installer registered outside the product folder: the Start Menu shortcuts, the
 * desktop shortcut and the uninstall key under HKEY_LOCAL_MACHINE. Each is removed only when it
 * still points at this folder's product. Shortcut targets are read through the shell's link
 * object, so RemoveRegisteredItems wraps the two shortcut steps in COM initialization and
 * uninitializes before the registry step. Items that cannot be removed go into Outcome.
 */
#include "registereditems_win.h"

#include "kxshellguids.h"
#include "productlayout.h"
#include "removalplan.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace {

// A shortcut's target as stored, "" when it cannot be read.
KxStringW LinkTarget(const KxStringW& strLink)
{
    KxStringW strTarget;
    IShellLinkW* pLink = nullptr;
    // Any COM failure leaves strTarget empty, so the shortcut matches neither program path and is
    // kept.
    if (FAILED(CoCreateInstance(kClsidShellLink, nullptr, CLSCTX_INPROC_SERVER, kIidShellLinkW,
                                reinterpret_cast<void**>(&pLink))))
        return strTarget;
    IPersistFile* pFile = nullptr;
    if (SUCCEEDED(pLink->QueryInterface(kIidPersistFile, reinterpret_cast<void**>(&pFile)))) {
        WCHAR szTarget[MAX_PATH] = {0};
        // SLGP_RAWPATH asks for the path as stored, without expanding environment variables.
        if (SUCCEEDED(pFile->Load(strLink, STGM_READ)) &&
            SUCCEEDED(pLink->GetPath(szTarget, MAX_PATH, nullptr, SLGP_RAWPATH)))
            strTarget = szTarget;
        // Each interface is released on every path that obtained it.
        pFile->Release();
    }
    pLink->Release();
    return strTarget;
}

void DeleteItem(const KxStringW& strPath, Outcome& outcome)
{
    // A file that is already missing counts as removed. Any other failure is recorded as in use,
    // with the error code.
    if (!DeleteFileW(strPath) && GetLastError() != ERROR_FILE_NOT_FOUND)
        outcome.Fail(strPath, STAY_IN_USE, GetLastError());
}

// The product's Start Menu folder: the shortcuts in it that lead to the
// main program or the uninstaller of this folder (the two the installer
// made), then the folder when nothing else is left in it.
void RemoveStartMenu(const KxProductLayout& layout, Outcome& outcome)
{
    KxStringW strMenu = layout.StartMenu(KX_FOLDER_FIND);
    // An empty path means no Start Menu folder was found to search.
    if (strMenu.IsEmpty()) return;
    KxStringW strProgram = layout.MainProgram();
    KxStringW strUninstaller = layout.Uninstaller();
    KxStringW strPattern = strMenu;
    strPattern += L"*.lnk";
    WIN32_FIND_DATAW fd;
    HANDLE hFind = FindFirstFileW(strPattern, &fd);
    if (hFind == INVALID_HANDLE_VALUE) return;
    do {
        KxStringW strLink = strMenu;
        strLink += fd.cFileName;
        KxStringW strTarget = LinkTarget(strLink);
        // Shortcuts that point elsewhere are left in place, and they then keep the folder from
        // being removed.
        if (SameName(strTarget, strProgram) || SameName(strTarget, strUninstaller)) DeleteItem(strLink, outcome);
    } while (FindNextFileW(hFind, &fd));
    FindClose(hFind);
    // RemoveDirectoryW fails on a folder that still holds anything, so the folder goes only when
    // empty, and the shell is notified only on success.
    if (RemoveDirectoryW(strMenu)) SHChangeNotify(SHCNE_RMDIR, SHCNF_PATHW, strMenu.GetString(), nullptr);
}

void RemoveDesktopLink(const KxProductLayout& layout, Outcome& outcome)
{
    KxStringW strLink = layout.DesktopLink(KX_FOLDER_FIND);
    if (strLink.IsEmpty()) return;
    if (GetFileAttributesW(strLink) == INVALID_FILE_ATTRIBUTES) return;
    // A desktop shortcut that no longer leads to the main program is left alone.
    if (!SameName(LinkTarget(strLink), layout.MainProgram())) return;
    DeleteItem(strLink, outcome);
    SHChangeNotify(SHCNE_DELETE, SHCNF_PATHW, strLink.GetString(), nullptr);
}

// The uninstall key, in the view the installer wrote it.
void RemoveUninstallKey(const KxProductLayout& layout, Outcome& outcome)
{
    KxStringW strKey = layout.UninstallKey();
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, strKey, 0, KEY_QUERY_VALUE | KX_UNINSTALL_KEY_VIEW, &hKey) != ERROR_SUCCESS)
        return;
    WCHAR szLocation[MAX_PATH + 1] = {0};
    // cb leaves room for one WCHAR of the zeroed buffer, so the value stays terminated even when
    // the stored data is not.
    DWORD nType = 0, cb = sizeof(szLocation) - sizeof(WCHAR);
    LONG rc = RegQueryValueExW(hKey, L"InstallLocation", nullptr, &nType, reinterpret_cast<BYTE*>(szLocation), &cb);
    RegCloseKey(hKey);
    // The key is deleted only when its InstallLocation is a REG_SZ naming this same folder, so
    // another installation's entry under the same key stays.
    if (rc != ERROR_SUCCESS || nType != REG_SZ || !SameFolder(KxStringW(szLocation), layout.Folder())) return;
    // Deletes in the same registry view the key was opened in.
    rc = RegDeleteKeyExW(HKEY_LOCAL_MACHINE, strKey, KX_UNINSTALL_KEY_VIEW, 0);
    if (rc != ERROR_SUCCESS) {
        KxStringW strShown(L"HKEY_LOCAL_MACHINE\\");
        strShown += strKey;
        outcome.Fail(strShown, STAY_IN_USE, DWORD(rc));
    }
}

}  // namespace

void RemoveRegisteredItems(const KxStringW& strFolder, const KxStringW& strProduct, Outcome& outcome)
{
    KxProductLayout layout(strFolder, strProduct);
    // COM is needed only for reading the shortcuts, so it is uninitialized before the registry
    // step.
    CoInitialize(nullptr);
    RemoveStartMenu(layout, outcome);
    RemoveDesktopLink(layout, outcome);
    CoUninitialize();
    RemoveUninstallKey(layout, outcome);
}
