/* A DLL that is planted under the name of a system library.  When a process
   loads it, it leaves an empty file named after itself in the folder that
   KX_PLANTED_MARKS names, and nothing else. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE hInst, DWORD dwReason, LPVOID pReserved)
{
    WCHAR szMark[MAX_PATH], szSelf[MAX_PATH];
    (void)pReserved;
    if (dwReason != DLL_PROCESS_ATTACH)
        return TRUE;
    DWORD nDir = GetEnvironmentVariableW(L"KX_PLANTED_MARKS", szMark, MAX_PATH);
    DWORD nSelf = GetModuleFileNameW(hInst, szSelf, MAX_PATH);
    if (nDir == 0 || nDir >= MAX_PATH || nSelf == 0 || nSelf >= MAX_PATH)
        return TRUE;
    WCHAR* pName = szSelf + nSelf;
    while (pName > szSelf && pName[-1] != L'\\')
        --pName;
    if (nDir + 1 + lstrlenW(pName) >= MAX_PATH)
        return TRUE;
    lstrcatW(szMark, L"\\");
    lstrcatW(szMark, pName);
    HANDLE hFile = CreateFileW(szMark, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (hFile != INVALID_HANDLE_VALUE)
        CloseHandle(hFile);
    return TRUE;
}
