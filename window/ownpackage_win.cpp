/*
 * Holds the installer's own file open and checks that it is the file the process image was mapped
 * from. HoldOwnPackage opens the module path, asks IsRunningImageFile, and stores the handle, or
 * INVALID_HANDLE_VALUE, in a file-scope global returned by OwnPackage. IsRunningImageFile compares
 * NT names first. Only when the names differ does it open the image by its NT name and compare
 * volume serial and file index through SameFile.
 */
#include "ownpackage.h"

#include "modulepath.h"

#include <psapi.h>

namespace {

const DWORD kNameChars = 1024;
// This holds INVALID_HANDLE_VALUE until HoldOwnPackage runs; nothing here closes it afterwards.
HANDLE g_hOwnPackage = INVALID_HANDLE_VALUE;

bool SameFile(HANDLE hA, HANDLE hB)
{
    BY_HANDLE_FILE_INFORMATION a, b;
    // The volume serial plus the file index pick out one file whatever name reaches it.
    return GetFileInformationByHandle(hA, &a) && GetFileInformationByHandle(hB, &b) &&
           a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

}  // namespace

bool IsRunningImageFile(HANDLE hFile)
{
    WCHAR szImage[kNameChars] = {0}, szHeld[kNameChars] = {0};
    DWORD nImage = GetMappedFileNameW(GetCurrentProcess(), GetModuleHandleW(nullptr), szImage, kNameChars);
    DWORD nHeld = GetFinalPathNameByHandleW(hFile, szHeld, kNameChars, FILE_NAME_NORMALIZED | VOLUME_NAME_NT);
    // A failed or cut-off name cannot be compared, so the check answers true.
    if (nImage == 0 || nImage >= kNameChars || nHeld == 0 || nHeld >= kNameChars) return true;
    // The two NT names are compared ordinally, ignoring case.
    if (CompareStringOrdinal(szImage, -1, szHeld, -1, TRUE) == CSTR_EQUAL) return true;
    // The image's NT name as a path: Windows gives a device's name
    // ("\Device\HarddiskVolume3\..."), opened from the object root; Wine a
    // DOS device's ("\??\C:\..."), which "\\?\" names.
    WCHAR szPath[kNameChars + 16] = L"\\\\?\\GLOBALROOT";
    if (szImage[0] == L'\\' && szImage[1] == L'?' && szImage[2] == L'?' && szImage[3] == L'\\') {
        lstrcpyW(szPath, L"\\\\?\\");
        lstrcatW(szPath, szImage + 4);
    } else {
        lstrcatW(szPath, szImage);
    }
    // The open asks for attribute access only and shares everything, so it does not clash with the
    // read handle already held.
    HANDLE hImage = CreateFileW(szPath, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // A name that cannot be opened cannot tell.
    if (hImage == INVALID_HANDLE_VALUE) return true;
    bool bSame = SameFile(hImage, hFile);
    CloseHandle(hImage);
    return bSame;
}

HANDLE HoldOwnPackage()
{
    KxStringW strPath = KxModulePath();
    if (strPath.IsEmpty()) return INVALID_HANDLE_VALUE;
    // FILE_SHARE_READ alone keeps others from opening the file to write or delete it while it is
    // held.
    HANDLE h = CreateFileW(strPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    // A file that is not the running image is closed and not held.
    if (h != INVALID_HANDLE_VALUE && !IsRunningImageFile(h)) {
        CloseHandle(h);
        h = INVALID_HANDLE_VALUE;
    }
    g_hOwnPackage = h;
    return h;
}

HANDLE OwnPackage()
{
    return g_hOwnPackage;
}
