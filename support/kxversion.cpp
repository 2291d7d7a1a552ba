#include "kxsystem.h"

DWORD g_nOsMajor = 0;
DWORD g_nOsMinor = 0;
DWORD g_nOsBuild = 0;

namespace {

// Filled during static initialisation, before any window or thread exists.
// RtlGetNtVersionNumbers reports the real version, which GetVersionEx hides
// from programs without a compatibility manifest.
struct VersionNumbers {
    VersionNumbers()
    {
        HMODULE ntdll = LoadLibraryW(KXT("ntdll.dll"));
        if (!ntdll) return;
        typedef void(WINAPI * GetNumbers)(DWORD*, DWORD*, DWORD*);
        GetNumbers get = reinterpret_cast<GetNumbers>(
            reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetNtVersionNumbers")));
        if (get) {
            get(&g_nOsMajor, &g_nOsMinor, &g_nOsBuild);
            g_nOsBuild &= 0xFFFF;  // the upper half holds flag bits
        }
        FreeLibrary(ntdll);
    }
} s_versionNumbers;

}  // namespace
