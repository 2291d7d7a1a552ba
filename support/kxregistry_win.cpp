#include "kxstring.h"
#include "kxsystem.h"

bool WriteRegString(const KXCHAR* subKey, const KXCHAR* data, const KXCHAR* valueName)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    // No view flag: a 32-bit installer writes into the 32-bit view of the key.
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                        &disposition) != ERROR_SUCCESS)
        return false;
    const KXCHAR* text = data ? data : KXT("");
    DWORD bytes = static_cast<DWORD>((KxStrLen(text) + 1) * sizeof(KXCHAR));
    LONG result = RegSetValueExW(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes);
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}
