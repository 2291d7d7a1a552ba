/*
 * Narrows DLL lookup for the whole process. SetDefaultDllDirectories is looked up at run time so
 * that the program still starts where kernel32 lacks it. System libraries are then loaded by their
 * full path.
 */
#include "kxdllsearch.h"

#include <wchar.h>

KxDllSearch KxRestrictDllSearch()
{
    typedef BOOL(WINAPI * SetDefaultDllDirectoriesFn)(DWORD);
    HMODULE hKernel = ::GetModuleHandleW(L"kernel32.dll");
    auto pSetDefault = reinterpret_cast<SetDefaultDllDirectoriesFn>(
        reinterpret_cast<void*>(::GetProcAddress(hKernel, "SetDefaultDllDirectories")));
    if (pSetDefault && pSetDefault(LOAD_LIBRARY_SEARCH_SYSTEM32))
        return KXDLLSEARCH_SYSTEM32;
    ::SetDllDirectoryW(L"");
    return KXDLLSEARCH_NO_CURDIR;
}

HMODULE KxLoadSystemLibrary(LPCWSTR pszName)
{
    // Names containing a separator or a drive colon are refused.
    if (!pszName || !*pszName || wcspbrk(pszName, L"\\/:"))
        return nullptr;
    WCHAR szPath[MAX_PATH];
    UINT nDir = ::GetSystemDirectoryW(szPath, MAX_PATH);
    size_t nName = wcslen(pszName);
    if (nDir == 0 || nDir + 1 + nName >= MAX_PATH)
        return nullptr;
    szPath[nDir] = L'\\';
    wmemcpy(szPath + nDir + 1, pszName, nName + 1);
    // The library's own imports are looked up beside it first: in the system folder.
    return ::LoadLibraryExW(szPath, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}
