#include "kxrandom.h"

#include <windows.h>
// RtlGenRandom: advapi32's SystemFunction036, present since XP.
#include <ntsecapi.h>

bool KxRandomBytes(void* p, size_t n)
{
    return RtlGenRandom(p, ULONG(n)) != FALSE;
}
