#include "kxstring.h"
#include "kxsystem.h"

namespace {

bool WriteRegValue(const KXCHAR* subKey, const KXCHAR* valueName, DWORD type, const BYTE* data, DWORD bytes,
                   REGSAM view)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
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
    const KXCHAR* text = data ? data : KXT("");
    DWORD bytes = static_cast<DWORD>((KxStrLen(text) + 1) * sizeof(KXCHAR));
    return WriteRegValue(subKey, valueName, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes, view);
}

bool WriteRegDword(const KXCHAR* subKey, DWORD data, const KXCHAR* valueName, REGSAM view)
{
    return WriteRegValue(subKey, valueName, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof(data), view);
}
