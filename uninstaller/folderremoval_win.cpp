/*
 * Removes the files, kept copies and folders of a removal plan through a KxSafeTree rooted at the
 * product folder, so no item is reached through a junction or link. What stays, and why, is
 * recorded in Outcome. RemovePlanned handles files first, then kept copies, then folders, so each
 * folder is emptied, where possible, before its removal is tried. Missing items count as removed,
 * and a link or a non-empty folder marks the user's files as kept instead of failing.
 * FolderHoldsOthers lists a folder to tell whether anything besides one named file is left.
 */
#include "folderremoval_win.h"

#include "safefile.h"
#include "setaside.h"

#include <windows.h>

#include <vector>

#include <vector>

namespace {

// Errors meaning another program holds or protects the item become STAY_IN_USE; every other code
// becomes STAY_OTHER_ERROR.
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

// A file where a folder of the path should be leaves nothing of ours behind it.
bool IsGone(DWORD nError)
{
    return nError == ERROR_FILE_NOT_FOUND || nError == ERROR_PATH_NOT_FOUND || nError == ERROR_DIRECTORY;
}

KxStringW Under(const KxSafeTree& tree, const KxStringW& strRel)
{
    KxStringW str = tree.Root();
    str += strRel;
    return str;
}

void RemoveFile(KxSafeTree& tree, const KxStringW& strRel, Outcome& outcome)
{
    // Splits strRel at its last backslash. For example, "bin\\a.dll" gives nCut 4, the folder
    // "bin\\" and the name "a.dll". A name with no backslash gives nCut 0, so the folder is the
    // root.
    int nCut = strRel.GetLength();
    while (nCut > 0 && strRel.GetAt(nCut - 1) != L'\\') --nCut;
    int nFolder = -1;
    KxSafeResult r = tree.Folder(strRel.Left(nCut), nullptr, nFolder);
    if (r == SAFE_OK) r = tree.Delete(nFolder, strRel.Mid(nCut, strRel.GetLength() - nCut));
    // The error is read straight after the tree calls, before any other call can change it.
    DWORD nError = GetLastError();
    switch (r) {
    case SAFE_OK:
    case SAFE_MISSING:
        return;
    case SAFE_LINK:
        outcome.Fail(Under(tree, strRel), STAY_BEHIND_LINK);
        return;
    case SAFE_FOLDER:  // a folder, or a junction, where the list names a file is not the product's
        outcome.Fail(Under(tree, strRel), STAY_NOT_A_FILE);
        return;
    case SAFE_FAILED:
        // Failures whose error means the file or its path is already gone count as removed.
        if (!IsGone(nError)) outcome.Fail(Under(tree, strRel), ReasonOf(nError), nError);
        return;
    }
}

void RemoveFolder(KxSafeTree& tree, const KxStringW& strRel, Outcome& outcome)
{
    int nFolder = -1;
    KxSafeResult r = tree.Folder(strRel, nullptr, nFolder);
    if (r == SAFE_OK) r = tree.RemoveFolder(nFolder);
    DWORD nError = GetLastError();
    // A link, or a folder that is not empty, is taken as the user's, so the flag is set instead of
    // a failure being recorded.
    if (r == SAFE_OK || r == SAFE_MISSING) return;
    // A junction or link where the product had a folder is the user's.
    if (r == SAFE_LINK || nError == ERROR_DIR_NOT_EMPTY)
        outcome.bUserFilesKept = true;
    else if (!IsGone(nError))
        outcome.Fail(Under(tree, strRel), ReasonOf(nError), nError);
}

// The kept copies an installation killed midway left of the listed strRel.
// The folder's listing gives their names only: each goes through the tree.
void RemoveKeptCopies(KxSafeTree& tree, const KxStringW& strRel, Outcome& outcome)
{
    int nName = strRel.GetLength();
    while (nName > 0 && strRel.GetAt(nName - 1) != L'\\') --nName;
    int nFolder = -1;
    // A folder that is missing or behind a link has no kept copies to remove.
    if (tree.Folder(strRel.Left(nName), nullptr, nFolder) != SAFE_OK) return;  // gone, or behind a link
    KxStringW strPattern = Under(tree, strRel);
    // The pattern matches names that start with the listed name followed by SET_ASIDE_MARK;
    // IsKeptCopyOf then filters what the listing returns.
    strPattern += SET_ASIDE_MARK L"*";
    WIN32_FIND_DATAW fd;
    HANDLE hFind = FindFirstFileW(strPattern, &fd);
    if (hFind == INVALID_HANDLE_VALUE) return;
    // Names are gathered first and removed only after FindClose, so no deletion runs during the
    // listing, and each removal still goes through the tree.
    std::vector<KxStringW> found;
    do {
        KxStringW strName = strRel.Left(nName);
        strName += fd.cFileName;
        if (IsKeptCopyOf(strName, strRel)) found.push_back(strName);
    } while (FindNextFileW(hFind, &fd));
    FindClose(hFind);
    for (const KxStringW& strName : found) RemoveFile(tree, strName, outcome);
}

}  // namespace

bool RemovePlanned(const KxStringW& strFolder, const RemovalPlan& plan, Outcome& outcome)
{
    KxSafeTree tree;
    // Only a root that is itself a link refuses the run. Any other OpenRoot result goes on, and
    // each item's own call then reports how it fared.
    if (tree.OpenRoot(strFolder, false) == SAFE_LINK) return false;
    for (const KxStringW& strRel : plan.files) RemoveFile(tree, strRel, outcome);
    for (const KxStringW& strRel : plan.keptCopiesOf) RemoveKeptCopies(tree, strRel, outcome);
    for (const KxStringW& strRel : plan.folders) RemoveFolder(tree, strRel, outcome);
    return true;
}

bool FolderHoldsOthers(const KxStringW& strFolder, const KxStringW& strKeepName)
{
    KxStringW strPattern = strFolder;
    strPattern += L"*";
    WIN32_FIND_DATAW fd;
    HANDLE hFind = FindFirstFileW(strPattern, &fd);
    // A folder that cannot be listed counts as holding nothing else.
    if (hFind == INVALID_HANDLE_VALUE) return false;
    bool bOthers = false;
    do {
        KxStringW strName(fd.cFileName);
        // Skips "." and "..". The loop stops at the first other name, so the rest of the folder is
        // not read.
        if (KxStrCmp(fd.cFileName, L".") && KxStrCmp(fd.cFileName, L"..") && !SameName(strName, strKeepName))
            bOthers = true;
    } while (!bOthers && FindNextFileW(hFind, &fd));
    FindClose(hFind);
    return bOthers;
}
