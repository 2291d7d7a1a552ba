/*
 * Reads and writes string and DWORD values under HKEY_LOCAL_MACHINE. The view is OR'ed into the
 * access mask, so the caller picks the registry view through the WOW64 flags. Each call opens and
 * closes its own key.
 */
#include "kxstring.h"
#include "kxsystem.h"

#include <vector>

namespace {

bool WriteRegValue(const KXCHAR* subKey, const KXCHAR* valueName, DWORD type, const BYTE* data, DWORD bytes,
                   REGSAM view)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    // Creates the key and any missing parents, or opens it if present. REG_OPTION_NON_VOLATILE
    // keeps it across restarts.
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE | view, nullptr, &key,
                        &disposition) != ERROR_SUCCESS)
        return false;
    LONG result = RegSetValueExW(key, valueName, 0, type, data, bytes);
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

}  // namespace

bool WriteRegString(const KXCHAR* subKey, const KXCHAR* data, const KXCHAR* valueName, REGSAM view)
{
    // Null data stores an empty string. The byte count includes the terminator.
    const KXCHAR* text = data ? data : KXT("");
    DWORD bytes = static_cast<DWORD>((KxStrLen(text) + 1) * sizeof(KXCHAR));
    return WriteRegValue(subKey, valueName, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes, view);
}

bool WriteRegDword(const KXCHAR* subKey, DWORD data, const KXCHAR* valueName, REGSAM view)
{
    return WriteRegValue(subKey, valueName, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof(data), view);
}

bool ReadRegString(const KXCHAR* subKey, const KXCHAR* valueName, KxStringW& out, REGSAM view)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, subKey, 0, KEY_QUERY_VALUE | view, &key) != ERROR_SUCCESS) return false;
    // A path value: 32767 characters is the longest any path can be.
    std::vector<wchar_t> buffer(32768, 0);
    // One unit fewer than the buffer holds is offered, so the zero-filled last unit ends the text
    // even when the stored value has no terminator.
    DWORD type = 0, bytes = DWORD((buffer.size() - 1) * sizeof(wchar_t));
    LONG result = RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &bytes);
    RegCloseKey(key);
    // Fails on a missing value, a value longer than the buffer, or any type but REG_SZ, including
    // REG_EXPAND_SZ.
    if (result != ERROR_SUCCESS || type != REG_SZ) return false;
    out = KxStringW(buffer.data());
    return true;
}
