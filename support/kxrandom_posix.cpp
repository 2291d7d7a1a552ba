/*
 * Loops because getrandom may deliver fewer bytes than asked or be interrupted. EINTR retries; any
 * other failure, or zero bytes, returns false.
 */
#include "kxrandom.h"

#include <errno.h>
#include <sys/random.h>

bool KxRandomBytes(void* p, size_t n)
{
    unsigned char* pb = static_cast<unsigned char*>(p);
    while (n > 0) {
        ssize_t nGot = getrandom(pb, n, 0);
        if (nGot < 0 && errno == EINTR) continue;
        if (nGot <= 0) return false;
        pb += nGot;
        n -= size_t(nGot);
    }
    return true;
}
