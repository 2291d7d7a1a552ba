// Where the Windows programs take their DLLs from.
#include <gtest/gtest.h>
#include "kxdllsearch.h"

// KxRestrictDllSearch must report KXDLLSEARCH_SYSTEM32, and a library that KxLoadSystemLibrary
// loads must sit directly in the system folder.
TEST(DllSearch, SystemLibrariesComeFromTheSystemFolderOnly)
{
    // Wine, like Windows 8 and later, has SetDefaultDllDirectories.
    EXPECT_EQ(KxRestrictDllSearch(), KXDLLSEARCH_SYSTEM32);

    WCHAR szSystem[MAX_PATH], szLoaded[MAX_PATH];
    UINT nSystem = ::GetSystemDirectoryW(szSystem, MAX_PATH);
    HMODULE hModule = KxLoadSystemLibrary(L"gdiplus.dll");
    ASSERT_NE(hModule, nullptr);
    // A loaded path longer than the system folder's nSystem units keeps szLoaded[nSystem] inside
    // the name, where a backslash must follow the matching prefix.
    ASSERT_GT(::GetModuleFileNameW(hModule, szLoaded, MAX_PATH), nSystem);
    EXPECT_EQ(_wcsnicmp(szLoaded, szSystem, nSystem), 0) << "loaded from elsewhere";
    EXPECT_EQ(szLoaded[nSystem], L'\\');
    EXPECT_NE(::GetProcAddress(hModule, "GdiplusStartup"), nullptr);
    ::FreeLibrary(hModule);

    // An empty name, one that climbs with "..", a drive-relative name, one with a separator, or a
    // missing library must each give null.
    for (LPCWSTR pszName : {L"", L"..\\gdiplus.dll", L"C:gdiplus.dll", L"sub/gdiplus.dll", L"nosuchlibrary.dll"})
        EXPECT_EQ(KxLoadSystemLibrary(pszName), nullptr) << "name: " << static_cast<const void*>(pszName);
}
