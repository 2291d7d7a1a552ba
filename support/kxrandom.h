// Unpredictable bytes from the system, for names nobody may guess ahead
// (temporary files and folders that a program creates exclusively).
#pragma once

#include <stddef.h>

// Fills p with n random bytes; false when the system gave none.
bool KxRandomBytes(void* p, size_t n);
// 16 lowercase hex digits and a terminator from 8 random bytes into psz.
bool KxRandomHex16(char (&sz)[17]);
