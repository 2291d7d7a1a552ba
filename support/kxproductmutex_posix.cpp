/*
 * Holds the product's claim as an exclusive flock on /tmp/kxsetup-product-<name>.lock. The open
 * descriptor is the claim: closing it in Release or the destructor drops the lock, and the file
 * itself stays behind.
 */
#include "kxproductmutex.h"

#include "posix/kxposix_internal.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

KxProductMutex::KxProductMutex() : m_fd(-1)
{
}

KxProductMutex::~KxProductMutex()
{
    Release();
}

KxProductMutex::ClaimResult KxProductMutex::Claim(const KXCHAR* pszProduct)
{
    if (m_fd >= 0) return CLAIMED;
    size_t n = 0;
    while (pszProduct[n]) ++n;
    std::string strName = KxUtf16ToUtf8(pszProduct, n);
    // A slash would name a folder, so it becomes an underscore and the lock stays one file in
    // /tmp.
    for (char& c : strName)
        if (c == '/') c = '_';
    std::string strPath = "/tmp/kxsetup-product-" + strName + ".lock";
    // O_CLOEXEC keeps started programs from inheriting the descriptor, and with it the lock.
    int fd = open(strPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return CLAIM_FAILED;
    // A lock belongs to the open file, so a second object in this process
    // is refused as another process is.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        close(fd);
        return err == EWOULDBLOCK ? HELD_ELSEWHERE : CLAIM_FAILED;
    }
    m_fd = fd;
    return CLAIMED;
}

void KxProductMutex::Release()
{
    if (m_fd < 0) return;
    close(m_fd);
    m_fd = -1;
}

bool KxProductMutex::IsHeld() const
{
    return m_fd >= 0;
}
