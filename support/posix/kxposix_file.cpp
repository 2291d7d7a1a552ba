// Files, folders and error codes of the Linux Win32 subset.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kxposix_internal.h"

namespace {

// The error code GetLastError reports. It is thread_local, so each thread sees only the codes set
// by its own calls.
thread_local DWORD t_lastError = 0;

// The handle object behind a file HANDLE. It owns fd, and deleting it through CloseHandle closes
// the descriptor.
struct KxFileObject : KxHandleObject {
    explicit KxFileObject(int f) : fd(f) {}
    ~KxFileObject() override { close(fd); }
    int fd;
};

// Returns the descriptor behind h, or -1 with ERROR_INVALID_HANDLE set. That happens when h is
// null, INVALID_HANDLE_VALUE or a handle of another kind such as an event, so callers only test
// for a negative result.
int FdOf(HANDLE h)
{
    KxFileObject* file = KxHandleAs<KxFileObject>(h);
    if (!file) SetLastError(ERROR_INVALID_HANDLE);
    return file ? file->fd : -1;
}

bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Tells whether the folder part of path exists as a folder. For "/a/b/c" it checks "/a/b" and for
// "/c" it checks "/". A name with no slash lies in the current folder and counts as present.
bool ParentExists(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return true;  // the current folder
    struct stat st;
    return stat(slash == 0 ? "/" : path.substr(0, slash).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD code) { t_lastError = code; }

// Maps an errno value onto the nearest Win32 code and stores it as this thread's last error. Any
// value without an entry becomes ERROR_GEN_FAILURE.
void KxSetLastErrno(int err)
{
    DWORD code;
    switch (err) {
    case 0: code = ERROR_SUCCESS; break;
    case ENOENT: code = ERROR_FILE_NOT_FOUND; break;
    case ENOTDIR: code = ERROR_PATH_NOT_FOUND; break;
    case EACCES:
    case EPERM:
    case EISDIR: code = ERROR_ACCESS_DENIED; break;
    case EMFILE:
    case ENFILE: code = ERROR_TOO_MANY_OPEN_FILES; break;
    case EBADF: code = ERROR_INVALID_HANDLE; break;
    case ENOMEM: code = ERROR_NOT_ENOUGH_MEMORY; break;
    case EROFS: code = ERROR_WRITE_PROTECT; break;
    case EBUSY:
    case ETXTBSY: code = ERROR_SHARING_VIOLATION; break;
    case EEXIST: code = ERROR_FILE_EXISTS; break;
    case ENOTEMPTY: code = ERROR_DIR_NOT_EMPTY; break;
    case EINVAL: code = ERROR_INVALID_PARAMETER; break;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: code = ERROR_DISK_FULL; break;
    case ENAMETOOLONG: code = ERROR_FILENAME_EXCED_RANGE; break;
    default: code = ERROR_GEN_FAILURE; break;
    }
    SetLastError(code);
}

// Turns a terminated UTF-16 path into UTF-8 and replaces each backslash with a slash, so
// "dir\\a.txt" becomes "dir/a.txt". Drive letters are left as they are.
std::string KxSystemPath(LPCWSTR path)
{
    std::string out = KxUtf16ToUtf8(path, std::char_traits<WCHAR>::length(path));
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

// The share mode, security attributes and template handle are ignored. Access chooses read-write,
// write-only or read-only, and disposition adds the creation flags.
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD, LPSECURITY_ATTRIBUTES,
                   DWORD disposition, DWORD attributes, HANDLE)
{
    int flags;
    if ((access & GENERIC_READ) && (access & GENERIC_WRITE))
        flags = O_RDWR;
    else if (access & GENERIC_WRITE)
        flags = O_WRONLY;
    else
        flags = O_RDONLY;
    switch (disposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
    // An unknown disposition fails before the path is even examined.
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
    }
    if (!path || !*path) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::string sysPath = KxSystemPath(path);
    // Windows reports a file that was already there when it opens "always".
    bool existed = (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) && Exists(sysPath);
    // The mode only matters when open creates the file, and the process umask reduces it further.
    mode_t mode = (attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    // O_CLOEXEC stops the descriptor from passing into programs started with exec.
    int fd = open(sysPath.c_str(), flags | O_CLOEXEC, mode);
    if (fd < 0) {
        // errno is saved first because ParentExists calls stat, which can overwrite it.
        int err = errno;
        KxSetLastErrno(err);
        // Windows tells a missing folder from a missing file.
        if (err == ENOENT && !ParentExists(sysPath)) SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // Windows does not open folders as files.
    struct stat st;
    // On Linux a read-only open of a folder succeeds. The check therefore runs on the open
    // descriptor, and the descriptor is closed before the call fails.
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // On success the last error is ERROR_ALREADY_EXISTS only when CREATE_ALWAYS or OPEN_ALWAYS
    // found an existing file; otherwise it is cleared.
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return new KxFileObject(fd);
}

// Wraps a descriptor that is already open in a file HANDLE. The handle takes ownership, and
// CloseHandle closes fd.
HANDLE KxFileHandleOf(int fd)
{
    return new KxFileObject(fd);
}

BOOL ReadFile(HANDLE h, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED)
{
    // *read is zeroed first, so a failed call reports no bytes.
    if (read) *read = 0;
    int fd = FdOf(h);
    if (fd < 0) return FALSE;
    // A disk file read returns everything up to the end, as on Windows.
    DWORD done = 0;
    // read may return fewer bytes than asked. EINTR retries, and 0 ends the loop with a short
    // count but TRUE. Asking for 100 bytes of a 30-byte file gives *read = 30.
    while (done < toRead) {
        ssize_t n = ::read(fd, static_cast<char*>(buffer) + done, toRead - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            KxSetLastErrno(errno);
            return FALSE;
        }
        if (n == 0) break;
        done += static_cast<DWORD>(n);
    }
    if (read) *read = done;
    return TRUE;
}

// Repeats short writes until the whole buffer is written. On an error, *written still reports the
// bytes that were written before it.
BOOL WriteFile(HANDLE h, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED)
{
    if (written) *written = 0;
    int fd = FdOf(h);
    if (fd < 0) return FALSE;
    DWORD done = 0;
    while (done < toWrite) {
        ssize_t n = ::write(fd, static_cast<const char*>(buffer) + done, toWrite - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            KxSetLastErrno(errno);
            if (written) *written = done;
            return FALSE;
        }
        done += static_cast<DWORD>(n);
    }
    if (written) *written = done;
    return TRUE;
}

DWORD SetFilePointer(HANDLE h, LONG distance, PLONG distanceHigh, DWORD method)
{
    int fd = FdOf(h);
    if (fd < 0) return INVALID_SET_FILE_POINTER;
    int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR
                                                                          : SEEK_END;
    // Methods above FILE_END are rejected before lseek is called.
    if (method > FILE_END) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    // Without a high part the distance is a signed 32-bit value.
    off_t offset = distanceHigh
                       ? static_cast<off_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                                            static_cast<uint32_t>(distance))
                       : static_cast<off_t>(distance);
    // With a high part the two halves form one 64-bit offset: distance 0x10 with *distanceHigh 1
    // seeks to 0x100000010. Without it, -4 with FILE_END seeks 4 bytes before the end.
    off_t pos = lseek(fd, offset, whence);
    if (pos < 0) {
        // lseek reports a resulting negative position as EINVAL, which becomes
        // ERROR_NEGATIVE_SEEK; every other failure becomes ERROR_INVALID_PARAMETER.
        SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    // The new position is split the same way as the input. The last error is cleared, so callers
    // can tell a real low part from the failure value.
    if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(pos) >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(pos);
}

// Returns the low 32 bits of the size and stores the high 32 bits when sizeHigh is given; a
// 0x140000000-byte file gives 1 and 0x40000000. A bad handle already set its error in FdOf.
DWORD GetFileSize(HANDLE h, LPDWORD sizeHigh)
{
    int fd = FdOf(h);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        if (fd >= 0) KxSetLastErrno(errno);
        return INVALID_FILE_SIZE;
    }
    uint64_t size = static_cast<uint64_t>(st.st_size);
    if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size);
}

// Accepts a handle of any of this layer's kinds. The virtual destructor releases what the object
// owns, such as a descriptor, a snapshot list or a thread's reference to its state.
BOOL CloseHandle(HANDLE h)
{
    KxHandleObject* object = KxHandleAs<KxHandleObject>(h);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    delete object;
    return TRUE;
}

// Only three outcomes are produced: DIRECTORY for a folder, READONLY when the owner has no write
// bit, and NORMAL otherwise.
DWORD GetFileAttributesW(LPCWSTR path)
{
    struct stat st;
    if (stat(KxSystemPath(path).c_str(), &st) != 0) {
        KxSetLastErrno(errno);
        return INVALID_FILE_ATTRIBUTES;
    }
    if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
    return (st.st_mode & S_IWUSR) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}

// Folders are created with mode 0777 less the umask. EEXIST and ENOENT (a missing parent) are
// mapped the way Windows reports them, not by the general table.
BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES)
{
    if (mkdir(KxSystemPath(path).c_str(), 0777) == 0) return TRUE;
    int err = errno;
    if (err == EEXIST)
        SetLastError(ERROR_ALREADY_EXISTS);
    else if (err == ENOENT)
        SetLastError(ERROR_PATH_NOT_FOUND);
    else
        KxSetLastErrno(err);
    return FALSE;
}

BOOL DeleteFileW(LPCWSTR path)
{
    if (unlink(KxSystemPath(path).c_str()) == 0) return TRUE;
    KxSetLastErrno(errno);
    return FALSE;
}

BOOL RemoveDirectoryW(LPCWSTR path)
{
    if (rmdir(KxSystemPath(path).c_str()) == 0) return TRUE;
    KxSetLastErrno(errno);
    return FALSE;
}

// rename replaces its target without asking. So unless MOVEFILE_REPLACE_EXISTING is set, the
// target is checked first with lstat, which also counts a dangling link as present.
BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags)
{
    if (!to || (flags & MOVEFILE_DELAY_UNTIL_REBOOT)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    std::string target = KxSystemPath(to);
    struct stat st;
    if (!(flags & MOVEFILE_REPLACE_EXISTING) && lstat(target.c_str(), &st) == 0) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    if (rename(KxSystemPath(from).c_str(), target.c_str()) == 0) return TRUE;
    KxSetLastErrno(errno);
    return FALSE;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size)
{
    char target[4096];
    // Only the main program (module null) is known. readlink does not terminate its text, so the
    // count n serves as the length.
    ssize_t n = module ? -1 : readlink("/proc/self/exe", target, sizeof target - 1);
    if (n < 0) {
        SetLastError(module ? ERROR_MOD_NOT_FOUND : ERROR_GEN_FAILURE);
        return 0;
    }
    std::u16string path = KxUtf8ToUtf16(target, static_cast<size_t>(n));
    for (char16_t& c : path)
        if (c == u'/') c = u'\\';
    if (size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Like Windows: a path that does not fit is cut and still terminated.
    DWORD copied = path.size() < size ? static_cast<DWORD>(path.size()) : size - 1;
    path.copy(buffer, copied);
    buffer[copied] = 0;
    // A 20-character path with size 10 copies 9 characters and a terminator, sets
    // ERROR_INSUFFICIENT_BUFFER and returns 10. A path that fits returns its length without the
    // terminator.
    SetLastError(copied == path.size() ? ERROR_SUCCESS : ERROR_INSUFFICIENT_BUFFER);
    return copied == path.size() ? copied : size;
}
