/*
 * Spells 8 system random bytes as 16 lowercase hex digits, high half of each byte first.
 */
#include "kxrandom.h"

bool KxRandomHex16(char (&sz)[17])
{
    unsigned char b[8];
    if (!KxRandomBytes(b, sizeof(b))) return false;
    const char kDigits[] = "0123456789abcdef";
    for (int i = 0; i < 8; ++i) {
        sz[2 * i] = kDigits[b[i] >> 4];
        sz[2 * i + 1] = kDigits[b[i] & 15];
    }
    sz[16] = 0;
    return true;
}
