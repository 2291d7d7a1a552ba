// The INI document loaded from arbitrary bytes (a manifest from a damaged or
// hostile package), then read the way the installation job reads it.
#include <stddef.h>
#include <stdint.h>

#include "kxini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20) return 0;
    KxIniFile ini;
    ini.LoadFromBuffer(data, static_cast<int>(size));
    int count = ini.GetFileCount();
    KxStringW value;
    for (int i = 0; i < 4 && i <= count; i++) {
        KxStringW section(KXT("FileInfo"));
        section.AppendInt(i);
        ini.GetString(section, KXT("filename"), KXT(""), value);
        ini.GetInt(section, KXT("index"));
        ini.GetInt(section, KXT("filesourcelen"));
    }
    ini.GetString(KXT(""), KXT(""), nullptr, value);
    return 0;
}
