/*
 * Implements the nativefile calls on Windows with CreateFileW and the file APIs. Handles travel as
 * intptr_t, with INVALID_HANDLE_VALUE mapped to kNone, so the shared code compares against kNone
 * alone.
 */
#include "checkedfile.h"

#include <windows.h>

namespace kxpack::nativefile {

namespace {

HANDLE H(intptr_t h)
{
    return reinterpret_cast<HANDLE>(h);
}

intptr_t I(HANDLE h)
{
    return h == INVALID_HANDLE_VALUE ? kNone : reinterpret_cast<intptr_t>(h);
}

}  // namespace

// CREATE_NEW fails on any existing name, a link included. The file gets the
// folder's inherited permissions, as any file its owner creates there.
intptr_t CreateNew(const std::filesystem::path& path)
{
    // Share mode 0 keeps the file from being opened elsewhere while this handle writes it.
    return I(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

intptr_t OpenForReading(const std::filesystem::path& path)
{
    // Read and write sharing let a file still open in another program be packed; the identity
    // check follows the open.
    return I(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool Identify(intptr_t h, FileIdentity& id)
{
    BY_HANDLE_FILE_INFORMATION info;
    // FILE_TYPE_DISK refuses pipes and devices; the directory attribute refuses folders.
    if (!GetFileInformationByHandle(H(h), &info) || GetFileType(H(h)) != FILE_TYPE_DISK ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    id.nDevice = info.dwVolumeSerialNumber;
    // The file index is split into two 32-bit halves; they are joined into one 64-bit number.
    id.nFile = uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    return true;
}

long Read(intptr_t h, void* p, size_t n)
{
    DWORD nRead = 0;
    if (!ReadFile(H(h), p, DWORD(n), &nRead, nullptr)) return -1;
    return long(nRead);
}

bool Seek(intptr_t h, uint64_t nPos)
{
    LARGE_INTEGER li;
    li.QuadPart = LONGLONG(nPos);
    return SetFilePointerEx(H(h), li, nullptr, FILE_BEGIN) != FALSE;
}

bool WriteAll(intptr_t h, const void* p, size_t n)
{
    const char* pc = static_cast<const char*>(p);
    while (n > 0) {
        DWORD nDone = 0;
        // A write that reports success with 0 bytes is treated as failure so the loop cannot spin
        // forever.
        if (!WriteFile(H(h), pc, DWORD(n), &nDone, nullptr) || nDone == 0) return false;
        pc += nDone;
        n -= nDone;
    }
    return true;
}

bool Close(intptr_t h)
{
    return CloseHandle(H(h)) != FALSE;
}

std::string LastError()
{
    // Only the numeric GetLastError code is given.
    return "error " + std::to_string(GetLastError());
}

}  // namespace kxpack::nativefile
