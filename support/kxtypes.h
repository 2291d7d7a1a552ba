// Basic types shared by the portable code.
//
// Portable code is written against the Win32 names (DWORD, HANDLE, ReadFile,
// MultiByteToWideChar...). On Windows those come from <windows.h>; on Linux a
// small compatibility layer (posix/kxposix.h) provides the subset this code uses.
#pragma once

#ifdef _WIN32
#include <windows.h>
// On Windows the UTF-16 code unit is wchar_t, so KxStringW text goes straight
// into the W functions of the platform.
typedef wchar_t KXCHAR;
#define KXT(s) L##s
#else
#include <stdint.h>
// wchar_t is 32 bits on Linux; char16_t is the 16-bit code unit there.
typedef char16_t KXCHAR;
#define KXT(s) u##s
#include "posix/kxposix.h"
#endif
