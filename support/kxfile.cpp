/*
 * Maps KxFileEx's flag word onto CreateFileW arguments and wraps one handle. Open validates and
 * copies the path, then opens with the translated access, share, disposition and attributes.
 * Attach adopts a handle opened elsewhere under the same path rules, and Read and Write pass
 * through at the current position. The free functions create folder chains one backslash-ended
 * prefix at a time.
 */
#include "kxfile.h"

#include "kxstring.h"

KxFileEx::KxFileEx() : m_szPath(),
                       m_hFile(INVALID_HANDLE_VALUE) {}

KxFileEx::~KxFileEx()
{
    if (m_hFile != INVALID_HANDLE_VALUE) CloseHandle(m_hFile);
}

DWORD KxFileEx::AccessOf(UINT flags)
{
    DWORD access = 0;
    if (flags & accessRead) access |= GENERIC_READ;
    if (flags & accessWrite) access |= GENERIC_WRITE;
    return access;
}

DWORD KxFileEx::ShareOf(UINT flags)
{
    // Example: shareDenyRead | shareDenyWrite starts at FILE_SHARE_WRITE and then drops it,
    // sharing nothing.
    DWORD share = (flags & shareDenyRead) ? FILE_SHARE_WRITE : FILE_SHARE_READ | FILE_SHARE_WRITE;
    if (flags & shareDenyWrite) share &= ~static_cast<DWORD>(FILE_SHARE_WRITE);
    return share;
}

DWORD KxFileEx::DispositionOf(UINT flags)
{
    // Only the 0x0F00 nibble picks the disposition; for example, 0x0500 matches no case and gives
    // 0.
    switch (flags & 0x0F00) {
    case openExisting: return OPEN_EXISTING;
    case openAlways: return OPEN_ALWAYS;
    case createAlways: return CREATE_ALWAYS;
    case createNew: return CREATE_NEW;
    default: return 0;  // refused by the platform
    }
}

DWORD KxFileEx::AttributesOf(UINT flags)
{
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    if (flags & attrReadOnly) attributes |= FILE_ATTRIBUTE_READONLY;
    if (flags & attrHidden) attributes |= FILE_ATTRIBUTE_HIDDEN;
    if (flags & attrArchive) attributes |= FILE_ATTRIBUTE_ARCHIVE;
    return attributes;
}

namespace {

// Copies a path that fits, terminator included; false for null, empty or too long.
bool CopyPath(KXCHAR* out, const KXCHAR* path)
{
    if (!path || !*path) return false;
    // Refused before anything is copied: it would not fit.
    int length = 0;
    while (length < KxFileEx::MAX_PATH_CHARS && path[length]) length++;
    // A path of exactly MAX_PATH_CHARS units ends the scan before any terminator is seen, so it is
    // refused.
    if (length >= KxFileEx::MAX_PATH_CHARS) return false;
    for (int i = 0; i <= length; i++) out[i] = path[i];
    return true;
}

}  // namespace

bool KxFileEx::Attach(HANDLE h, const KXCHAR* path)
{
    if (h == INVALID_HANDLE_VALUE) return false;
    // The adopted handle is closed on refusal, so ownership passes in either case.
    if (m_hFile != INVALID_HANDLE_VALUE || !CopyPath(m_szPath, path)) {
        CloseHandle(h);
        return false;
    }
    m_hFile = h;
    return true;
}

bool KxFileEx::Open(const KXCHAR* path, UINT flags)
{
    if (!path || !*path) return false;
    // No disposition bit means openExisting, so a plain accessRead open never creates a file.
    if (!(flags & 0x0F00)) flags |= openExisting;
    if (!(flags & (accessRead | accessWrite))) return false;
    if (!CopyPath(m_szPath, path)) return false;
    // bInheritHandle FALSE keeps the handle out of child processes.
    SECURITY_ATTRIBUTES sa = {sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
    m_hFile = CreateFileW(m_szPath, AccessOf(flags), ShareOf(flags), &sa, DispositionOf(flags),
                          AttributesOf(flags), nullptr);
    return m_hFile != INVALID_HANDLE_VALUE;
}

int KxFileEx::Read(void* buffer, int n)
{
    DWORD done = 0;
    if (!buffer || n <= 0 || !ReadFile(m_hFile, buffer, static_cast<DWORD>(n), &done, nullptr)) return -1;
    return static_cast<int>(done);
}

int KxFileEx::Write(const void* buffer, int n)
{
    DWORD done = 0;
    if (!buffer || n <= 0 || !WriteFile(m_hFile, buffer, static_cast<DWORD>(n), &done, nullptr)) return -1;
    return static_cast<int>(done);
}

bool KxFileEx::Close()
{
    if (m_hFile == INVALID_HANDLE_VALUE) return false;
    CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
    return true;
}

namespace {

bool IsFolder(const KXCHAR* path)
{
    DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

int CreateFolderChain(const KXCHAR* path)
{
    if (!path) return 0;
    if (IsFolder(path)) return 1;
    // Every prefix must fit the buffer with its terminator.
    int length = KxStrLen(path);
    // Length is checked against MAX_PATH, not MAX_PATH_CHARS, because prefix is a MAX_PATH buffer.
    if (length >= MAX_PATH) return 0;
    KXCHAR prefix[MAX_PATH];
    // Each prefix ending at a backslash is made, and so is the whole path even without one. For
    // example, "C:\A\B" tries "C:\", then "C:\A\", then "C:\A\B".
    for (int end = 0; end < length; end++) {
        bool last = end == length - 1;
        if (path[end] != '\\' && !last) continue;
        for (int i = 0; i <= end; i++) prefix[i] = path[i];
        prefix[end + 1] = 0;
        if (IsFolder(prefix)) continue;
        // A prefix that already exists is not a failure.
        if (!CreateDirectoryW(prefix, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return 0;
    }
    return 1;
}

int EnsureFolder(const KXCHAR* path)
{
    DWORD attributes = GetFileAttributesW(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return 1;
    return CreateFolderChain(path);
}
