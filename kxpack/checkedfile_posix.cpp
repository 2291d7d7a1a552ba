#include "checkedfile.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kxpack::nativefile {

namespace {

// rw-r--r-- at most: the umask may take more, never give group or others write.
constexpr mode_t kMode = 0644;

}  // namespace

intptr_t CreateNew(const std::filesystem::path& path)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kMode);
    return fd < 0 ? kNone : intptr_t(fd);
}

// Non-blocking: a FIFO put in a file's place must not stall the build; a
// regular file reads the same.
intptr_t OpenForReading(const std::filesystem::path& path)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    return fd < 0 ? kNone : intptr_t(fd);
}

bool Identify(intptr_t h, FileIdentity& id)
{
    struct stat st;
    if (fstat(int(h), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    id.nDevice = uint64_t(st.st_dev);
    id.nFile = uint64_t(st.st_ino);
    return true;
}

long Read(intptr_t h, void* p, size_t n)
{
    ssize_t nRead;
    do nRead = read(int(h), p, n);
    while (nRead < 0 && errno == EINTR);
    return long(nRead);
}

bool Seek(intptr_t h, uint64_t nPos)
{
    return lseek(int(h), off_t(nPos), SEEK_SET) == off_t(nPos);
}

bool WriteAll(intptr_t h, const void* p, size_t n)
{
    const char* pc = static_cast<const char*>(p);
    while (n > 0) {
        ssize_t nDone = write(int(h), pc, n);
        if (nDone < 0 && errno == EINTR) continue;
        if (nDone <= 0) return false;
        pc += nDone;
        n -= size_t(nDone);
    }
    return true;
}

bool Close(intptr_t h)
{
    return close(int(h)) == 0;
}

std::string LastError()
{
    return strerror(errno);
}

}  // namespace kxpack::nativefile
