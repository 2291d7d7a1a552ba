// KxSafeTree on Windows: NtCreateFile relative to the held folder's handle,
// FILE_OPEN_REPARSE_POINT, and renames and deletes through the handle.
#include "safefile.h"

#include "safefile_held.h"
#include "samename.h"

#include <windows.h>
#include <winternl.h>
#include <sddl.h>
#include <shlobj.h>

#include <vector>

namespace {

const NTSTATUS kFileIsADirectory = NTSTATUS(0xC00000BAL);
const ACCESS_MASK kFolderAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES;
const ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Program Files' own rights for a folder made elsewhere: administrators and
// SYSTEM full control, users read and run, inherited below, none from above.
const WCHAR kProgramFolderRights[] = L"D:PAI(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;FRFX;;;BU)";

HANDLE HandleOf(intptr_t n)
{
    return reinterpret_cast<HANDLE>(n);
}

bool IsMissing(DWORD nError)
{
    return nError == ERROR_FILE_NOT_FOUND || nError == ERROR_PATH_NOT_FOUND;
}

// A rename that fails so fails with any form of the new name.
bool IsFinal(DWORD nError)
{
    return nError == ERROR_ALREADY_EXISTS || nError == ERROR_FILE_EXISTS || nError == ERROR_ACCESS_DENIED ||
           nError == ERROR_SHARING_VIOLATION;
}

// NtCreateFile of strName relative to hFolder; never follows a reparse point
// at the name. The status, with GetLastError set when it failed.
NTSTATUS OpenAt(HANDLE hFolder, const KxStringW& strName, ACCESS_MASK access, ULONG share, ULONG disposition,
                ULONG options, PSECURITY_DESCRIPTOR pRights, HANDLE& h)
{
    UNICODE_STRING name;
    name.Buffer = const_cast<PWSTR>(strName.GetString());
    name.Length = name.MaximumLength = USHORT(strName.GetLength() * sizeof(WCHAR));
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &name, OBJ_CASE_INSENSITIVE, hFolder, pRights);
    IO_STATUS_BLOCK io;
    HANDLE hOut = nullptr;
    NTSTATUS status = NtCreateFile(&hOut, access | SYNCHRONIZE, &attributes, &io, nullptr, FILE_ATTRIBUTE_NORMAL, share,
                                   disposition, options | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT,
                                   nullptr, 0);
    h = status >= 0 ? hOut : INVALID_HANDLE_VALUE;
    if (status < 0) SetLastError(RtlNtStatusToDosError(status));
    return status;
}

// The name behind the handle ("\\?\C:\..."), or false where the file
// system cannot tell.
bool FinalName(HANDLE h, KxStringW& strFinal)
{
    std::vector<WCHAR> buffer(MAX_PATH);
    DWORD n = GetFinalPathNameByHandleW(h, buffer.data(), DWORD(buffer.size()), FILE_NAME_NORMALIZED);
    if (n >= buffer.size()) {
        buffer.resize(n + 1);
        n = GetFinalPathNameByHandleW(h, buffer.data(), DWORD(buffer.size()), FILE_NAME_NORMALIZED);
    }
    if (n == 0 || n >= buffer.size()) return false;
    while (n > 0 && buffer[n - 1] == L'\\') --n;
    strFinal = KxStringW(buffer.data(), int(n));
    return true;
}

// The name a child of the folder named strFinal must have behind its
// handle; empty (no check) where the folder's name is unknown.
KxStringW Expected(const KxStringW& strFinal, const KxStringW& strName)
{
    if (strFinal.IsEmpty()) return strFinal;
    KxStringW str = strFinal;
    str += L"\\";
    str += strName;
    return str;
}

KxStringW Child(const KxStringW& strFolder, const KxStringW& strName)
{
    KxStringW str = strFolder;
    str += strName;
    return str;
}

// A reparse point is a link. So is a handle whose name is not the one
// opened: Wine opens a Unix symbolic link as its target and shows no
// reparse point. Where the system cannot name the handle, the attribute
// alone decides.
KxSafeResult Check(HANDLE h, const KxStringW& strExpected, DWORD* pnAttributes = nullptr)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h, &info)) return SAFE_FAILED;
    if (pnAttributes) *pnAttributes = info.dwFileAttributes;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return SAFE_LINK;
    KxStringW strFinal;
    if (!strExpected.IsEmpty() && FinalName(h, strFinal) && !SameName(strFinal, strExpected))
        return SAFE_LINK;
    return SAFE_OK;
}

bool UnderFolder(const KxStringW& strPath, const WCHAR* pszFolder)
{
    KxStringW strFolder(pszFolder);
    if (strFolder.IsEmpty()) return false;
    strFolder = WithBackslash(strFolder);
    return strPath.GetLength() >= strFolder.GetLength() && SameName(strPath.Left(strFolder.GetLength()), strFolder);
}

bool UnderProgramFiles(const KxStringW& strPath)
{
    WCHAR sz[MAX_PATH];
    for (int nFolder : {CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86})
        if (SUCCEEDED(SHGetFolderPathW(nullptr, nFolder, nullptr, SHGFP_TYPE_CURRENT, sz)) && UnderFolder(strPath, sz))
            return true;
    // A 32-bit program's own CSIDL names the x86 folder; this is the other.
    DWORD n = GetEnvironmentVariableW(L"ProgramW6432", sz, MAX_PATH);
    return n > 0 && n < MAX_PATH && UnderFolder(strPath, sz);
}

// The rights a folder the installer makes for D gets: none of its own under
// Program Files, which passes its own down; Program Files' elsewhere.
class MadeFolderRights {
public:
    explicit MadeFolderRights(const KxStringW& strPath)
    {
        if (!UnderProgramFiles(strPath))
            ConvertStringSecurityDescriptorToSecurityDescriptorW(kProgramFolderRights, SDDL_REVISION_1, &m_pRights,
                                                                 nullptr);
    }
    ~MadeFolderRights()
    {
        if (m_pRights) LocalFree(m_pRights);
    }
    PSECURITY_DESCRIPTOR Get() const { return m_pRights; }

private:
    PSECURITY_DESCRIPTOR m_pRights = nullptr;
};

// The folders above D that are missing, made outermost first with the rights.
void MakeAbove(const KxStringW& strParent, const MadeFolderRights& rights)
{
    SECURITY_ATTRIBUTES sa = {sizeof(sa), rights.Get(), FALSE};
    for (int i = 0; i < strParent.GetLength(); ++i) {
        if (strParent.GetAt(i) != L'\\' || i == 0 || strParent.GetAt(i - 1) == L':') continue;
        KxStringW strPrefix = strParent.Left(i + 1);
        DWORD nAttr = GetFileAttributesW(strPrefix);
        if (nAttr == INVALID_FILE_ATTRIBUTES) CreateDirectoryW(strPrefix, &sa);
    }
}

// Opens (or makes) the folder strName in hParent, whose name is strParentFinal.
KxSafeResult OpenFolderAt(HANDLE hParent, const KxStringW& strParentFinal, const KxStringW& strName, bool bMake,
                          PSECURITY_DESCRIPTOR pRights, HANDLE& h, bool& bMade)
{
    bMade = false;
    NTSTATUS status = OpenAt(hParent, strName, kFolderAccess, kShareAll, FILE_OPEN, FILE_DIRECTORY_FILE, nullptr, h);
    if (status < 0 && bMake && IsMissing(GetLastError())) {
        status = OpenAt(hParent, strName, kFolderAccess, kShareAll, FILE_CREATE, FILE_DIRECTORY_FILE, pRights, h);
        bMade = status >= 0;
        if (status < 0 && GetLastError() == ERROR_ALREADY_EXISTS)
            status = OpenAt(hParent, strName, kFolderAccess, kShareAll, FILE_OPEN, FILE_DIRECTORY_FILE, nullptr, h);
    }
    if (status < 0) return IsMissing(GetLastError()) ? SAFE_MISSING : SAFE_FAILED;
    KxSafeResult r = Check(h, Expected(strParentFinal, strName));
    if (r != SAFE_OK) {
        CloseHandle(h);
        h = INVALID_HANDLE_VALUE;
    }
    return r;
}

}  // namespace

void KxSafeTree::Held::Close()
{
    if (nNative != -1) CloseHandle(HandleOf(nNative));
    nNative = -1;
}

KxSafeResult KxSafeTree::OpenRoot(const KxStringW& strRoot, bool bMake)
{
    m_folders.clear();
    m_index.clear();
    m_strRoot = strRoot;
    int nEnd = strRoot.GetLength() - 1;
    if (nEnd < 0 || strRoot.GetAt(nEnd) != L'\\') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return SAFE_FAILED;
    }
    int nCut = nEnd;
    while (nCut > 0 && strRoot.GetAt(nCut - 1) != L'\\') --nCut;
    KxStringW strParent = strRoot.Left(nCut);
    KxStringW strName = strRoot.Mid(nCut, nEnd - nCut);
    std::unique_ptr<Held> pHeld(new Held);
    pHeld->strPath = strRoot;
    HANDLE h = INVALID_HANDLE_VALUE;
    KxSafeResult r;
    if (strParent.IsEmpty() || strName.IsEmpty() || strName.GetAt(strName.GetLength() - 1) == L':') {
        // A drive or share root: no link can stand there.
        h = CreateFileW(strRoot, kFolderAccess | SYNCHRONIZE, kShareAll, nullptr, OPEN_EXISTING,
                        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        r = h == INVALID_HANDLE_VALUE ? (IsMissing(GetLastError()) ? SAFE_MISSING : SAFE_FAILED) : SAFE_OK;
    } else {
        MadeFolderRights rights(strRoot);
        if (bMake) MakeAbove(strParent, rights);
        HANDLE hParent = CreateFileW(strParent, kFolderAccess | SYNCHRONIZE, kShareAll, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (hParent == INVALID_HANDLE_VALUE) return IsMissing(GetLastError()) ? SAFE_MISSING : SAFE_FAILED;
        KxStringW strParentFinal;
        FinalName(hParent, strParentFinal);
        r = OpenFolderAt(hParent, strParentFinal, strName, bMake, rights.Get(), h, pHeld->bMade);
        DWORD nError = GetLastError();
        CloseHandle(hParent);
        SetLastError(nError);
    }
    if (r == SAFE_LINK) return Refuse(strRoot);
    if (r != SAFE_OK) return r;
    pHeld->nNative = reinterpret_cast<intptr_t>(h);
    FinalName(h, pHeld->strFinal);
    m_folders.push_back(std::move(pHeld));
    return SAFE_OK;
}

KxSafeResult KxSafeTree::OpenChild(int nParent, const KxStringW& strName, const KxStringW& strRel, bool bMake,
                                   int& nFolder)
{
    const Held& parent = *m_folders[size_t(nParent)];
    std::unique_ptr<Held> pHeld(new Held);
    pHeld->strPath = parent.strPath;
    pHeld->strPath += strName;
    pHeld->strPath += L"\\";
    pHeld->strRel = strRel;
    pHeld->strName = strName;
    pHeld->nParent = nParent;
    HANDLE h = INVALID_HANDLE_VALUE;
    KxSafeResult r = OpenFolderAt(HandleOf(parent.nNative), parent.strFinal, strName, bMake, nullptr, h, pHeld->bMade);
    if (r == SAFE_LINK) return Refuse(pHeld->strPath);
    if (r != SAFE_OK) return r;
    pHeld->nNative = reinterpret_cast<intptr_t>(h);
    FinalName(h, pHeld->strFinal);
    nFolder = int(m_folders.size());
    m_folders.push_back(std::move(pHeld));
    return SAFE_OK;
}

KxSafeResult KxSafeTree::CreateNew(int nFolder, const KxStringW& strName, KxFileEx& file)
{
    const Held& folder = *m_folders[size_t(nFolder)];
    KxStringW strPath = folder.strPath;
    strPath += strName;
    HANDLE h;
    if (OpenAt(HandleOf(folder.nNative), strName, GENERIC_WRITE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
               FILE_CREATE, FILE_NON_DIRECTORY_FILE, nullptr, h) >= 0) {
        if (file.Attach(h, strPath)) return SAFE_OK;
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return SAFE_FAILED;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) return SAFE_FAILED;
    // What stands there: a link is refused, anything else cannot be replaced.
    NTSTATUS status = OpenAt(HandleOf(folder.nNative), strName, FILE_READ_ATTRIBUTES, kShareAll, FILE_OPEN, 0, nullptr, h);
    if (status >= 0) {
        DWORD nAttributes = 0;
        KxSafeResult r = Check(h, Expected(folder.strFinal, strName), &nAttributes);
        CloseHandle(h);
        if (r == SAFE_LINK) return Refuse(strPath);
        SetLastError((nAttributes & FILE_ATTRIBUTE_DIRECTORY) ? ERROR_ACCESS_DENIED : ERROR_FILE_EXISTS);
    }
    return SAFE_FAILED;
}

KxSafeResult KxSafeTree::OpenForWriting(int nFolder, const KxStringW& strName, KxFileEx& file)
{
    const Held& folder = *m_folders[size_t(nFolder)];
    KxStringW strPath = folder.strPath;
    strPath += strName;
    HANDLE h;
    if (OpenAt(HandleOf(folder.nNative), strName, GENERIC_WRITE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
               FILE_OPEN, FILE_NON_DIRECTORY_FILE, nullptr, h) < 0)
        return IsMissing(GetLastError()) ? CreateNew(nFolder, strName, file) : SAFE_FAILED;
    KxSafeResult r = Check(h, Expected(folder.strFinal, strName));
    if (r != SAFE_OK) {
        CloseHandle(h);
        return r == SAFE_LINK ? Refuse(strPath) : r;
    }
    return file.Attach(h, strPath) ? SAFE_OK : SAFE_FAILED;
}

KxSafeResult KxSafeTree::Rename(int nFolder, const KxStringW& strFrom, const KxStringW& strTo, bool bReplace)
{
    const Held& folder = *m_folders[size_t(nFolder)];
    HANDLE h;
    NTSTATUS status = OpenAt(HandleOf(folder.nNative), strFrom, DELETE | FILE_READ_ATTRIBUTES, kShareAll, FILE_OPEN,
                             FILE_NON_DIRECTORY_FILE, nullptr, h);
    if (status == kFileIsADirectory) return SAFE_FOLDER;
    if (status < 0) return IsMissing(GetLastError()) ? SAFE_MISSING : SAFE_FAILED;
    KxSafeResult r = Check(h, Expected(folder.strFinal, strFrom));
    if (r != SAFE_OK) {
        CloseHandle(h);
        return r == SAFE_LINK ? Refuse(Child(folder.strPath, strFrom)) : r;
    }
    // The new name relative to the held folder's handle; Wine (8) refuses
    // that and takes the folder's full path instead.
    KxStringW strFull = folder.strPath;
    strFull += strTo;
    BOOL bDone = FALSE;
    for (int nTry = 0; nTry < 2 && !bDone; ++nTry) {
        const KxStringW& strName = nTry == 0 ? strTo : strFull;
        std::vector<BYTE> buffer(sizeof(FILE_RENAME_INFO) + size_t(strName.GetLength()) * sizeof(WCHAR));
        FILE_RENAME_INFO* pInfo = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
        pInfo->ReplaceIfExists = bReplace;
        pInfo->RootDirectory = nTry == 0 ? HandleOf(folder.nNative) : nullptr;
        pInfo->FileNameLength = DWORD(strName.GetLength() * sizeof(WCHAR));
        memcpy(pInfo->FileName, strName.GetString(), pInfo->FileNameLength);
        bDone = SetFileInformationByHandle(h, FileRenameInfo, pInfo, DWORD(buffer.size()));
        if (!bDone && IsFinal(GetLastError())) break;
    }
    DWORD nError = GetLastError();
    CloseHandle(h);
    SetLastError(nError);
    return bDone ? SAFE_OK : SAFE_FAILED;
}

KxSafeResult KxSafeTree::Delete(int nFolder, const KxStringW& strName)
{
    const Held& folder = *m_folders[size_t(nFolder)];
    HANDLE h;
    NTSTATUS status = OpenAt(HandleOf(folder.nNative), strName, DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                             kShareAll, FILE_OPEN, FILE_NON_DIRECTORY_FILE, nullptr, h);
    if (status == kFileIsADirectory) return SAFE_FOLDER;
    if (status < 0) return IsMissing(GetLastError()) ? SAFE_MISSING : SAFE_FAILED;
    DWORD nAttributes = 0;
    KxSafeResult r = Check(h, Expected(folder.strFinal, strName), &nAttributes);
    if (r != SAFE_OK) {
        CloseHandle(h);
        return r == SAFE_LINK ? Refuse(Child(folder.strPath, strName)) : r;
    }
    if (nAttributes & FILE_ATTRIBUTE_READONLY) {
        FILE_BASIC_INFO basic = {};
        basic.FileAttributes = (nAttributes & ~DWORD(FILE_ATTRIBUTE_READONLY)) | FILE_ATTRIBUTE_NORMAL;
        SetFileInformationByHandle(h, FileBasicInfo, &basic, sizeof(basic));
    }
    FILE_DISPOSITION_INFO disposition = {TRUE};
    BOOL bDone = SetFileInformationByHandle(h, FileDispositionInfo, &disposition, sizeof(disposition));
    DWORD nError = GetLastError();
    CloseHandle(h);
    SetLastError(nError);
    return bDone ? SAFE_OK : SAFE_FAILED;
}

KxSafeResult KxSafeTree::RemoveFolder(int nFolder)
{
    Held& held = *m_folders[size_t(nFolder)];
    if (held.nParent < 0 || held.nNative == -1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return SAFE_FAILED;
    }
    const Held& parent = *m_folders[size_t(held.nParent)];
    // Our own handle shares no deleting with the one that deletes.
    held.Close();
    m_index.erase(held.strRel);
    HANDLE h;
    if (OpenAt(HandleOf(parent.nNative), held.strName, DELETE | FILE_READ_ATTRIBUTES, kShareAll, FILE_OPEN,
               FILE_DIRECTORY_FILE, nullptr, h) < 0)
        return IsMissing(GetLastError()) ? SAFE_MISSING : SAFE_FAILED;
    KxSafeResult r = Check(h, Expected(parent.strFinal, held.strName));
    if (r != SAFE_OK) {
        CloseHandle(h);
        return r == SAFE_LINK ? Refuse(held.strPath) : r;
    }
    FILE_DISPOSITION_INFO disposition = {TRUE};
    BOOL bDone = SetFileInformationByHandle(h, FileDispositionInfo, &disposition, sizeof(disposition));
    DWORD nError = GetLastError();
    CloseHandle(h);
    SetLastError(nError);
    return bDone ? SAFE_OK : SAFE_FAILED;
}
