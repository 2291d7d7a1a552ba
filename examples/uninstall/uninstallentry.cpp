/*
 * Finds and deletes the product's key in the machine-wide Uninstall list. FindUninstallEntry walks
 * the 32-bit view, then the 64-bit one, and takes the first subkey whose InstallLocation names the
 * folder. It keeps that view so DeleteUninstallEntry opens the same one.
 */
#include "uninstallentry.h"
#include <wchar.h>

namespace {

const wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Compares two folder paths, ignoring letter case and one trailing "\".
bool SameFolder(const wchar_t* a, const wchar_t* b)
{
    size_t na = wcslen(a), nb = wcslen(b);
    if (na && a[na - 1] == L'\\') --na;
    if (nb && b[nb - 1] == L'\\') --nb;
    // E.g. "C:\App\" and "c:\app" both reduce to six units and match; "C:\App2" differs in length
    // and does not.
    return na == nb && _wcsnicmp(a, b, na) == 0;
}

bool LocationMatches(HKEY hList, const wchar_t* name, const wchar_t* folder)
{
    wchar_t szLocation[MAX_PATH + 1] = {0};
    // One unit stays unused as a terminator; a longer value, or one that is not REG_SZ, fails the
    // read, so that key does not match.
    DWORD cb = sizeof(szLocation) - sizeof(wchar_t);
    DWORD type = 0;
    if (RegGetValueW(hList, name, L"InstallLocation", RRF_RT_REG_SZ, &type, szLocation, &cb) != ERROR_SUCCESS)
        return false;
    return SameFolder(szLocation, folder);
}

}  // namespace

bool FindUninstallEntry(const wchar_t* folder, UninstallEntry* entry)
{
    // A 32-bit installer writes to the 32-bit view, a 64-bit build to the
    // native one: look in both.
    const REGSAM views[] = {KEY_WOW64_32KEY, KEY_WOW64_64KEY};
    for (REGSAM view : views) {
        HKEY hList = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ | view, &hList) != ERROR_SUCCESS)
            continue;
        bool found = false;
        for (DWORD i = 0; !found; ++i) {
            // Reset on each pass, since RegEnumKeyExW overwrites it with the name's length; the
            // name lands in szProduct, so a match leaves it there.
            DWORD cch = sizeof(entry->szProduct) / sizeof(wchar_t);
            if (RegEnumKeyExW(hList, i, entry->szProduct, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            found = LocationMatches(hList, entry->szProduct, folder);
        }
        RegCloseKey(hList);
        if (found) {
            entry->samView = view;
            return true;
        }
    }
    return false;
}

bool DeleteUninstallEntry(const UninstallEntry& entry)
{
    HKEY hList = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_WRITE | entry.samView, &hList) != ERROR_SUCCESS)
        return false;
    LONG rc = RegDeleteKeyExW(hList, entry.szProduct, entry.samView, 0);
    RegCloseKey(hList);
    return rc == ERROR_SUCCESS;
}
