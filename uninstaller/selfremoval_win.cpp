#include "selfremoval_win.h"

#include "kxexitcode.h"

#include <windows.h>
#include <vector>

namespace {

const DWORD kWaitForUninstallerMs = 60000;
const int kDeleteAttempts = 50;  // the image may be released a moment after the process ends
const DWORD kDeleteRetryMs = 100;

KxStringW FolderOf(const KxStringW& strPath)
{
    int nSlash = -1;
    for (int i = 0; i < strPath.GetLength(); ++i)
        if (strPath.GetAt(i) == L'\\') nSlash = i;
    return strPath.Left(nSlash + 1);
}

void LeaveToRestart(const KxStringW& strPath)
{
    MoveFileExW(strPath, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

}  // namespace

bool HandOffSelfRemoval(const KxStringW& strSelf)
{
    WCHAR szTemp[MAX_PATH] = {0};
    DWORD nTemp = GetTempPathW(MAX_PATH, szTemp);
    bool bStarted = false;
    if (nTemp > 0 && nTemp < MAX_PATH) {
        KxStringW strCopy(szTemp);
        strCopy += L"kxuninstall-";
        strCopy.AppendInt(int(GetCurrentProcessId()));
        strCopy += L".exe";
        HANDLE hSelf = nullptr;
        if (CopyFileW(strSelf, strCopy, FALSE) &&
            DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &hSelf, SYNCHRONIZE,
                            TRUE, 0)) {
            // The copy inherits the handle and waits on it: the number is
            // the same in its handle table.
            KxStringW strLine(L"\"");
            strLine += strCopy;
            strLine += L"\" " SELF_REMOVAL_SWITCH L" ";
            strLine.AppendInt(int(ULONG_PTR(hSelf)));
            strLine += L" \"";
            strLine += strSelf;
            strLine += L"\"";
            STARTUPINFOW si = {};
            si.cb = sizeof(si);
            PROCESS_INFORMATION pi = {};
            std::vector<WCHAR> line(strLine.GetString(), strLine.GetString() + strLine.GetLength() + 1);
            bStarted = CreateProcessW(strCopy, line.data(), nullptr, nullptr, TRUE, 0, nullptr, szTemp, &si, &pi) != 0;
            if (bStarted) {
                CloseHandle(pi.hThread);
                CloseHandle(pi.hProcess);
            }
            CloseHandle(hSelf);
        }
        if (!bStarted) DeleteFileW(strCopy);
    }
    if (!bStarted) {
        LeaveToRestart(strSelf);
        LeaveToRestart(FolderOf(strSelf));
    }
    return bStarted;
}

int FinishSelfRemoval(HANDLE hWaitFor, const KxStringW& strUninstaller)
{
    WCHAR szSelf[MAX_PATH] = {0};
    GetModuleFileNameW(nullptr, szSelf, MAX_PATH);
    WaitForSingleObject(hWaitFor, kWaitForUninstallerMs);
    CloseHandle(hWaitFor);
    bool bDeleted = false;
    for (int i = 0; i < kDeleteAttempts && !bDeleted; ++i) {
        bDeleted = DeleteFileW(strUninstaller) || GetLastError() == ERROR_FILE_NOT_FOUND;
        if (!bDeleted) Sleep(kDeleteRetryMs);
    }
    if (!bDeleted) LeaveToRestart(strUninstaller);
    RemoveDirectoryW(FolderOf(strUninstaller));  // only when empty: the user's files keep it
    LeaveToRestart(KxStringW(szSelf));
    return bDeleted ? KX_EXIT_SUCCESS : KX_EXIT_PARTLY_REMOVED;
}
