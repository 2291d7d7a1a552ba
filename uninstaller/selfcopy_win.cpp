#include "selfcopy_win.h"

#include "kxrandom.h"

#include <windows.h>
#include <sddl.h>

namespace {

const int kFolderAttempts = 8;
const KXCHAR kCopyName[] = L"kxuninstall.exe";
// Protected (nothing inherited from the temporary folder): SYSTEM and
// Administrators all rights, Users read and run; the copy inherits it.
const KXCHAR kFolderSddl[] = L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";

typedef DWORD(WINAPI* GetTempPath2Fn)(DWORD, LPWSTR);

// The system's temporary folder for SYSTEM (GetTempPath2W, Windows 11 and
// Server 2022 on), else the usual one.
KxStringW TempFolder()
{
    WCHAR sz[MAX_PATH + 1] = {0};
    GetTempPath2Fn pGetTempPath2 = reinterpret_cast<GetTempPath2Fn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetTempPath2W")));
    DWORD n = pGetTempPath2 ? pGetTempPath2(MAX_PATH + 1, sz) : GetTempPathW(MAX_PATH + 1, sz);
    return n > 0 && n <= MAX_PATH ? KxStringW(sz) : KxStringW();
}

KxStringW MakeFreshFolder()
{
    KxStringW strTemp = TempFolder();
    PSECURITY_DESCRIPTOR pSd = nullptr;
    if (strTemp.IsEmpty() ||
        !ConvertStringSecurityDescriptorToSecurityDescriptorW(kFolderSddl, SDDL_REVISION_1, &pSd, nullptr))
        return KxStringW();
    SECURITY_ATTRIBUTES sa = {sizeof(sa), pSd, FALSE};
    KxStringW strMade;
    for (int i = 0; i < kFolderAttempts && strMade.IsEmpty(); ++i) {
        char szRandom[17];
        if (!KxRandomHex16(szRandom)) break;
        KxStringW strFolder(strTemp);
        strFolder += L"kxuninstall-";
        strFolder += szRandom;
        // Fails on any existing name, a planted folder or link included.
        strFolder += L"\\";
        if (CreateDirectoryW(strFolder, &sa)) strMade = strFolder;
    }
    LocalFree(pSd);
    return strMade;
}

}  // namespace

KxStringW FolderOf(const KxStringW& strPath)
{
    int nSlash = -1;
    for (int i = 0; i < strPath.GetLength(); ++i)
        if (strPath.GetAt(i) == L'\\') nSlash = i;
    return strPath.Left(nSlash + 1);
}

KxStringW CopySelfToFreshFolder(const KxStringW& strSelf)
{
    KxStringW strFolder = MakeFreshFolder();
    if (strFolder.IsEmpty()) return KxStringW();
    KxStringW strCopy(strFolder);
    strCopy += kCopyName;
    if (CopyFileW(strSelf, strCopy, TRUE)) return strCopy;
    RemoveDirectoryW(strFolder);
    return KxStringW();
}

void LeaveCopyToRestart(const KxStringW& strCopy)
{
    MoveFileExW(strCopy, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    MoveFileExW(FolderOf(strCopy), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}
