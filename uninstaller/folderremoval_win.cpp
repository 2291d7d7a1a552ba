#include "folderremoval_win.h"

#include "setaside.h"

#include <windows.h>

#include <vector>

namespace {

// Whether one of the folders between strFolder and strRel's last name is a
// reparse point (junction, symbolic link, mount point): a path through it
// may lead anywhere, so the file behind it is left alone.
bool GoesThroughLink(const KxStringW& strFolder, const KxStringW& strRel)
{
    for (int i = 0; i < strRel.GetLength(); ++i) {
        if (strRel.GetAt(i) != L'\\') continue;
        KxStringW strPath = strFolder;
        strPath += strRel.Left(i);
        DWORD nAttr = GetFileAttributesW(strPath);
        if (nAttr != INVALID_FILE_ATTRIBUTES && (nAttr & FILE_ATTRIBUTE_REPARSE_POINT)) return true;
    }
    return false;
}

StayReason ReasonOf(DWORD nError)
{
    switch (nError) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
        return STAY_IN_USE;
    default:
        return STAY_OTHER_ERROR;
    }
}

bool IsGone(DWORD nError)
{
    return nError == ERROR_FILE_NOT_FOUND || nError == ERROR_PATH_NOT_FOUND;
}

void RemoveFile(const KxStringW& strFolder, const KxStringW& strRel, Outcome& outcome)
{
    KxStringW strPath = strFolder;
    strPath += strRel;
    if (GoesThroughLink(strFolder, strRel)) {
        outcome.Fail(strPath, STAY_BEHIND_LINK);
        return;
    }
    DWORD nAttr = GetFileAttributesW(strPath);
    if (nAttr == INVALID_FILE_ATTRIBUTES) {
        if (!IsGone(GetLastError())) outcome.Fail(strPath, ReasonOf(GetLastError()), GetLastError());
        return;
    }
    // A folder, or a junction, where the list names a file is not the
    // product's. A file's symbolic link goes as a link: DeleteFile never
    // touches its target.
    if (nAttr & FILE_ATTRIBUTE_DIRECTORY) {
        outcome.Fail(strPath, STAY_NOT_A_FILE);
        return;
    }
    if (nAttr & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(strPath, nAttr & ~FILE_ATTRIBUTE_READONLY);
    if (!DeleteFileW(strPath) && !IsGone(GetLastError())) outcome.Fail(strPath, ReasonOf(GetLastError()), GetLastError());
}

void RemoveFolder(const KxStringW& strFolder, const KxStringW& strRel, Outcome& outcome)
{
    KxStringW strPath = strFolder;
    strPath += strRel;
    DWORD nAttr = GetFileAttributesW(strPath);
    if (nAttr == INVALID_FILE_ATTRIBUTES || !(nAttr & FILE_ATTRIBUTE_DIRECTORY)) return;
    // A junction or link where the product had a folder is the user's.
    if ((nAttr & FILE_ATTRIBUTE_REPARSE_POINT) || GoesThroughLink(strFolder, strRel)) {
        outcome.bUserFilesKept = true;
        return;
    }
    if (RemoveDirectoryW(strPath)) return;
    DWORD nError = GetLastError();
    if (nError == ERROR_DIR_NOT_EMPTY)
        outcome.bUserFilesKept = true;
    else if (!IsGone(nError))
        outcome.Fail(strPath, ReasonOf(nError), nError);
}

// The kept copies an installation killed midway left of the listed strRel.
void RemoveKeptCopies(const KxStringW& strFolder, const KxStringW& strRel, Outcome& outcome)
{
    if (GoesThroughLink(strFolder, strRel)) return;
    int nName = strRel.GetLength();
    while (nName > 0 && strRel.GetAt(nName - 1) != L'\\') --nName;
    KxStringW strPattern = strFolder;
    strPattern += strRel;
    strPattern += SET_ASIDE_MARK L"*";
    WIN32_FIND_DATAW fd;
    HANDLE hFind = FindFirstFileW(strPattern, &fd);
    if (hFind == INVALID_HANDLE_VALUE) return;
    std::vector<KxStringW> found;
    do {
        KxStringW strName = strRel.Left(nName);
        strName += fd.cFileName;
        if (IsKeptCopyOf(strName, strRel)) found.push_back(strName);
    } while (FindNextFileW(hFind, &fd));
    FindClose(hFind);
    for (const KxStringW& strName : found) RemoveFile(strFolder, strName, outcome);
}

}  // namespace

void RemovePlanned(const KxStringW& strFolder, const RemovalPlan& plan, Outcome& outcome)
{
    for (const KxStringW& strRel : plan.files) RemoveFile(strFolder, strRel, outcome);
    for (const KxStringW& strRel : plan.keptCopiesOf) RemoveKeptCopies(strFolder, strRel, outcome);
    for (const KxStringW& strRel : plan.folders) RemoveFolder(strFolder, strRel, outcome);
}

bool FolderHoldsOthers(const KxStringW& strFolder, const KxStringW& strKeepName)
{
    KxStringW strPattern = strFolder;
    strPattern += L"*";
    WIN32_FIND_DATAW fd;
    HANDLE hFind = FindFirstFileW(strPattern, &fd);
    if (hFind == INVALID_HANDLE_VALUE) return false;
    bool bOthers = false;
    do {
        KxStringW strName(fd.cFileName);
        if (KxStrCmp(fd.cFileName, L".") && KxStrCmp(fd.cFileName, L"..") && !SameName(strName, strKeepName))
            bOthers = true;
    } while (!bOthers && FindNextFileW(hFind, &fd));
    FindClose(hFind);
    return bOthers;
}
