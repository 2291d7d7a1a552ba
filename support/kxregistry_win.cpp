#include "kxstring.h"
#include "kxsystem.h"

namespace {

bool WriteRegValue(const KXCHAR* subKey, const KXCHAR* valueName, DWORD type, const BYTE* data, DWORD bytes)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    // No view flag: a 32-bit installer writes into the 32-bit view of the key.
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                        &disposition) != ERROR_SUCCESS)
        return false;
    LONG result = RegSetValueExW(key, valueName, 0, type, data, bytes);
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

}  // namespace

bool WriteRegString(const KXCHAR* subKey, const KXCHAR* data, const KXCHAR* valueName)
{
    const KXCHAR* text = data ? data : KXT("");
    DWORD bytes = static_cast<DWORD>((KxStrLen(text) + 1) * sizeof(KXCHAR));
    return WriteRegValue(subKey, valueName, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes);
}

bool WriteRegDword(const KXCHAR* subKey, DWORD data, const KXCHAR* valueName)
{
    return WriteRegValue(subKey, valueName, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof(data));
}
