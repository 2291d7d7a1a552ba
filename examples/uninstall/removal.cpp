/*
 * Removes what the installation put on disk: the installation folder's contents, the product's
 * Start Menu folder and desktop shortcut. It then marks the uninstaller and its folder for
 * deletion at restart. RemoveTree keeps going after each failure so that as much as possible goes,
 * and reports false at the end; every folder path it takes ends with a backslash.
 */
#include "removal.h"
#include <windows.h>
#include <shlobj.h>
#include <wchar.h>

namespace {

// Joins folder (ending with "\") and name into out; false when it does not fit.
bool JoinPath(wchar_t* out, const wchar_t* folder, const wchar_t* name)
{
    // _snwprintf is negative on truncation and leaves no terminator on an exact fit, so a 260-unit
    // result fails while a 259-unit one passes.
    int n = _snwprintf(out, MAX_PATH, L"%s%s", folder, name);
    return n >= 0 && n < MAX_PATH;
}

// removeSelf is false only for the top call from RemoveTreeExcept, so the installation folder
// itself stays; each subfolder goes after its contents.
bool RemoveTree(const wchar_t* folder, const wchar_t* keep, bool removeSelf)
{
    wchar_t szPattern[MAX_PATH];
    if (!JoinPath(szPattern, folder, L"*"))
        return false;
    bool ok = true;
    WIN32_FIND_DATAW fd;
    HANDLE hFind = FindFirstFileW(szPattern, &fd);
    if (hFind != INVALID_HANDLE_VALUE) {
        do {
            if (!wcscmp(fd.cFileName, L".") || !wcscmp(fd.cFileName, L".."))
                continue;
            wchar_t szPath[MAX_PATH];
            if (!JoinPath(szPath, folder, fd.cFileName)) {
                ok = false;
                continue;
            }
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                wcscat(szPath, L"\\");
                ok = RemoveTree(szPath, keep, true) && ok;
            } else if (!keep || _wcsicmp(szPath, keep) != 0) {
                // DeleteFileW refuses a read-only file, so the attributes are cleared first.
                SetFileAttributesW(szPath, FILE_ATTRIBUTE_NORMAL);
                ok = DeleteFileW(szPath) && ok;
            }
        } while (FindNextFileW(hFind, &fd));
        FindClose(hFind);
    }
    // RemoveDirectoryW fails while the folder is not empty, so a kept file or a failed delete
    // below also makes this fail.
    if (removeSelf)
        ok = RemoveDirectoryW(folder) && ok;
    return ok;
}

bool CommonFolder(int csidl, wchar_t* out)
{
    if (!SHGetSpecialFolderPathW(nullptr, out, csidl, FALSE))
        return false;
    size_t n = wcslen(out);
    // A backslash is added so JoinPath can append a name directly, unless it would not fit.
    if (n && out[n - 1] != L'\\' && n + 1 < MAX_PATH)
        wcscat(out, L"\\");
    return true;
}

}  // namespace

bool RemoveTreeExcept(const wchar_t* folder, const wchar_t* keep)
{
    return RemoveTree(folder, keep, false);
}

bool RemoveShortcuts(const wchar_t* product)
{
    bool ok = true;
    wchar_t szFolder[MAX_PATH], szPath[MAX_PATH];
    if (CommonFolder(CSIDL_COMMON_PROGRAMS, szFolder) && JoinPath(szPath, szFolder, product) && wcslen(szPath) + 1 < MAX_PATH) {
        wcscat(szPath, L"\\");
        if (GetFileAttributesW(szPath) != INVALID_FILE_ATTRIBUTES)
            ok = RemoveTree(szPath, nullptr, true);
        SHChangeNotify(SHCNE_UPDATEDIR, SHCNF_PATHW, szFolder, nullptr);
    }
    if (CommonFolder(CSIDL_COMMON_DESKTOPDIRECTORY, szFolder)) {
        wchar_t szName[MAX_PATH];
        _snwprintf(szName, MAX_PATH, L"%s.lnk", product);
        // Truncation can leave no terminator; a truncated name then simply matches no file.
        szName[MAX_PATH - 1] = 0;
        if (JoinPath(szPath, szFolder, szName) && GetFileAttributesW(szPath) != INVALID_FILE_ATTRIBUTES)
            ok = DeleteFileW(szPath) && ok;
        SHChangeNotify(SHCNE_UPDATEDIR, SHCNF_PATHW, szFolder, nullptr);
    }
    return ok;
}

void ScheduleSelfRemoval(const wchar_t* keep, const wchar_t* folder)
{
    MoveFileExW(keep, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    MoveFileExW(folder, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}
