/*
 * Removes the uninstaller's own file once it has stopped running. HandOffSelfRemoval is the
 * uninstaller's last act: it copies itself to a fresh folder and starts the copy with the switch,
 * an inheritable handle to its own process and its own path. The copy runs FinishSelfRemoval: it
 * waits on that handle and checks that the named file holds its own bytes. It then deletes the
 * file with retries and removes the folder if empty; what cannot go now, the copy included, is
 * left to the next restart.
 */
#include "selfremoval_win.h"

#include "commandline.h"
#include "kxexitcode.h"
#include "modulepath.h"
#include "selfcopy_win.h"

#include <windows.h>
#include <string.h>

#include <vector>

namespace {

// After this wait the copy goes on anyway; the delete retries and the restart fallback cover an
// uninstaller that still runs.
const DWORD kWaitForUninstallerMs = 60000;
const int kDeleteAttempts = 50;  // the image may be released a moment after the process ends
// With kDeleteAttempts at 50, this gives about five seconds of retrying in all.
const DWORD kDeleteRetryMs = 100;

void LeaveToRestart(const KxStringW& strPath)
{
    MoveFileExW(strPath, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

// Whether the two files hold the same bytes. The copy deletes only the
// program it was copied from: its switch, given by anyone, can name no
// other file.
bool SameContents(const KxStringW& strA, const KxStringW& strB)
{
    HANDLE hA = CreateFileW(strA, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE hB = CreateFileW(strB, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    bool bSame = hA != INVALID_HANDLE_VALUE && hB != INVALID_HANDLE_VALUE && GetFileSize(hA, nullptr) == GetFileSize(hB, nullptr);
    static BYTE a[65536], b[65536];
    // nA starts at 1 only to enter the loop, which ends at the first empty read (end of file), at
    // a failed read or at the first difference.
    for (DWORD nA = 1, nB = 0; bSame && nA > 0;) {
        bSame = ReadFile(hA, a, sizeof(a), &nA, nullptr) && ReadFile(hB, b, sizeof(b), &nB, nullptr) && nA == nB &&
                memcmp(a, b, nA) == 0;
    }
    if (hA != INVALID_HANDLE_VALUE) CloseHandle(hA);
    if (hB != INVALID_HANDLE_VALUE) CloseHandle(hB);
    return bSame;
}

}  // namespace

bool HandOffSelfRemoval(const KxStringW& strSelf)
{
    KxStringW strCopy = CopySelfToFreshFolder(strSelf);
    bool bStarted = false;
    if (!strCopy.IsEmpty()) {
        KxStringW strCopyFolder = FolderOf(strCopy);
        HANDLE hSelf = nullptr;
        // SYNCHRONIZE is all the copy needs to wait on the process, and TRUE makes the duplicate
        // inheritable.
        if (DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &hSelf, SYNCHRONIZE,
                            TRUE, 0)) {
            // The copy inherits the handle and waits on it: the number is
            // the same in its handle table.
            KxStringW strLine(L"\"");
            strLine += strCopy;
            strLine += L"\" " SELF_REMOVAL_SWITCH " ";
            strLine.AppendInt(int(ULONG_PTR(hSelf)));
            strLine += L" \"";
            strLine += strSelf;
            strLine += L"\"";
            STARTUPINFOW si = {};
            si.cb = sizeof(si);
            PROCESS_INFORMATION pi = {};
            // CreateProcessW may write into its command line, so it gets a writable copy that
            // includes the terminating null.
            std::vector<WCHAR> line(strLine.GetString(), strLine.GetString() + strLine.GetLength() + 1);
            // Inheriting handles passes hSelf on. With the copy's own folder as its working
            // folder, the copy does not hold the uninstaller's folder.
            bStarted = CreateProcessW(strCopy, line.data(), nullptr, nullptr, TRUE, 0, nullptr, strCopyFolder, &si,
                                      &pi) != 0;
            if (bStarted) {
                CloseHandle(pi.hThread);
                CloseHandle(pi.hProcess);
            }
            CloseHandle(hSelf);
        }
        if (!bStarted) {
            DeleteFileW(strCopy);
            RemoveDirectoryW(strCopyFolder);
        }
    }
    if (!bStarted) {
        LeaveToRestart(strSelf);
        LeaveToRestart(FolderOf(strSelf));
    }
    return bStarted;
}

int FinishSelfRemoval(HANDLE hWaitFor, const KxStringW& strUninstaller)
{
    KxStringW strSelf = KxModulePath();
    // The wait's result is not checked: the deletion below is tried whether the process ended or
    // the time ran out.
    WaitForSingleObject(hWaitFor, kWaitForUninstallerMs);
    CloseHandle(hWaitFor);
    if (strSelf.IsEmpty() || !SameContents(strSelf, strUninstaller)) {
        LeaveCopyToRestart(strSelf);
        return KX_EXIT_REFUSED;
    }
    bool bDeleted = false;
    for (int i = 0; i < kDeleteAttempts && !bDeleted; ++i) {
        // A file that is already gone counts as deleted.
        bDeleted = DeleteFileW(strUninstaller) || GetLastError() == ERROR_FILE_NOT_FOUND;
        if (!bDeleted) Sleep(kDeleteRetryMs);
    }
    if (!bDeleted) LeaveToRestart(strUninstaller);
    RemoveDirectoryW(FolderOf(strUninstaller));  // only when empty: the user's files keep it
    LeaveCopyToRestart(strSelf);
    return bDeleted ? KX_EXIT_SUCCESS : KX_EXIT_PARTLY_REMOVED;
}
