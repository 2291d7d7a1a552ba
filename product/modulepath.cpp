#include "modulepath.h"

#include "kxsystem.h"

#include <vector>

KxStringW KxModulePath()
{
    // A path under "\\?\" may run to 32767 units; a full buffer means it was cut.
    for (DWORD nSize = 260; nSize <= 65536; nSize *= 4) {
        std::vector<KXCHAR> buffer(nSize, 0);
        DWORD n = GetModuleFileNameW(nullptr, buffer.data(), nSize);
        if (n == 0) return KxStringW();
        if (n < nSize) return KxStringW(buffer.data(), int(n));
    }
    return KxStringW();
}
