#include "registereditems_win.h"

#include "kxshellguids.h"
#include "productfiles.h"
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
    if (FAILED(CoCreateInstance(kClsidShellLink, nullptr, CLSCTX_INPROC_SERVER, kIidShellLinkW,
                                reinterpret_cast<void**>(&pLink))))
        return strTarget;
    IPersistFile* pFile = nullptr;
    if (SUCCEEDED(pLink->QueryInterface(kIidPersistFile, reinterpret_cast<void**>(&pFile)))) {
        WCHAR szTarget[MAX_PATH] = {0};
        if (SUCCEEDED(pFile->Load(strLink, STGM_READ)) &&
            SUCCEEDED(pLink->GetPath(szTarget, MAX_PATH, nullptr, SLGP_RAWPATH)))
            strTarget = szTarget;
        pFile->Release();
    }
    pLink->Release();
    return strTarget;
}

KxStringW SpecialFolder(int nCsidl)
{
    WCHAR szPath[MAX_PATH] = {0};
    if (!SHGetSpecialFolderPathW(nullptr, szPath, nCsidl, FALSE)) return KxStringW();
    KxStringW str(szPath);
    str += L'\\';
    return str;
}

void DeleteItem(const KxStringW& strPath, Outcome& outcome)
{
    if (!DeleteFileW(strPath) && GetLastError() != ERROR_FILE_NOT_FOUND)
        outcome.Fail(strPath, STAY_IN_USE, GetLastError());
}

KxStringW InFolder(const KxStringW& strFolder, const char* pszName)
{
    KxStringW str = strFolder;
    str += pszName;
    return str;
}

// The product's Start Menu folder: the shortcuts in it that lead to the
// main program or the uninstaller of this folder (the two the installer
// made), then the folder when nothing else is left in it.
void RemoveStartMenu(const KxStringW& strFolder, const KxStringW& strProduct, Outcome& outcome)
{
    KxStringW strMenu = SpecialFolder(CSIDL_COMMON_PROGRAMS);
    if (strMenu.IsEmpty()) return;
    strMenu += strProduct;
    strMenu += L'\\';
    KxStringW strProgram = InFolder(strFolder, MAIN_PROGRAM_NAME);
    KxStringW strUninstaller = InFolder(strFolder, UNINSTALLER_NAME);
    KxStringW strPattern = strMenu;
    strPattern += L"*.lnk";
    WIN32_FIND_DATAW fd;
    HANDLE hFind = FindFirstFileW(strPattern, &fd);
    if (hFind == INVALID_HANDLE_VALUE) return;
    do {
        KxStringW strLink = strMenu;
        strLink += fd.cFileName;
        KxStringW strTarget = LinkTarget(strLink);
        if (SameName(strTarget, strProgram) || SameName(strTarget, strUninstaller)) DeleteItem(strLink, outcome);
    } while (FindNextFileW(hFind, &fd));
    FindClose(hFind);
    if (RemoveDirectoryW(strMenu)) SHChangeNotify(SHCNE_RMDIR, SHCNF_PATHW, strMenu.GetString(), nullptr);
}

void RemoveDesktopLink(const KxStringW& strFolder, const KxStringW& strProduct, Outcome& outcome)
{
    KxStringW strLink = SpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY);
    if (strLink.IsEmpty()) return;
    strLink += strProduct;
    strLink += L".lnk";
    if (GetFileAttributesW(strLink) == INVALID_FILE_ATTRIBUTES) return;
    if (!SameName(LinkTarget(strLink), InFolder(strFolder, MAIN_PROGRAM_NAME))) return;
    DeleteItem(strLink, outcome);
    SHChangeNotify(SHCNE_DELETE, SHCNF_PATHW, strLink.GetString(), nullptr);
}

// The uninstall key, in this program's own registry view: the installer of
// the same build wrote it in its view, and both are PE32 (or both PE32+).
void RemoveUninstallKey(const KxStringW& strFolder, const KxStringW& strProduct, Outcome& outcome)
{
    KxStringW strKey(UNINSTALL_KEY_BASE);
    strKey += strProduct;
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, strKey, 0, KEY_QUERY_VALUE, &hKey) != ERROR_SUCCESS) return;
    WCHAR szLocation[MAX_PATH + 1] = {0};
    DWORD nType = 0, cb = sizeof(szLocation) - sizeof(WCHAR);
    LONG rc = RegQueryValueExW(hKey, L"InstallLocation", nullptr, &nType, reinterpret_cast<BYTE*>(szLocation), &cb);
    RegCloseKey(hKey);
    if (rc != ERROR_SUCCESS || nType != REG_SZ || !SameFolder(KxStringW(szLocation), strFolder)) return;
    rc = RegDeleteKeyW(HKEY_LOCAL_MACHINE, strKey);
    if (rc != ERROR_SUCCESS) {
        KxStringW strShown(L"HKEY_LOCAL_MACHINE\\");
        strShown += strKey;
        outcome.Fail(strShown, STAY_IN_USE, DWORD(rc));
    }
}

}  // namespace

void RemoveRegisteredItems(const KxStringW& strFolder, const KxStringW& strProduct, Outcome& outcome)
{
    CoInitialize(nullptr);
    RemoveStartMenu(strFolder, strProduct, outcome);
    RemoveDesktopLink(strFolder, strProduct, outcome);
    CoUninitialize();
    RemoveUninstallKey(strFolder, strProduct, outcome);
}
