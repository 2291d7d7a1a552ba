// The installed program's version resource, mapped as a data file: its code
// never runs and nothing it imports is loaded.
#include <windows.h>
#include "versioninfo.h"

KxStringW ReadProgramVersion(const KxStringW& strPath)
{
    HMODULE hModule = LoadLibraryExW(strPath, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!hModule) return KxStringW();
    KxStringW strVersion;
    if (HRSRC hInfo = FindResourceW(hModule, MAKEINTRESOURCEW(VS_VERSION_INFO), MAKEINTRESOURCEW(16))) {  // RT_VERSION
        HGLOBAL hData = LoadResource(hModule, hInfo);
        const void* pData = hData ? LockResource(hData) : nullptr;
        if (pData)
            strVersion = VersionFromResource(static_cast<const unsigned char*>(pData), SizeofResource(hModule, hInfo));
    }
    FreeLibrary(hModule);
    return strVersion;
}
