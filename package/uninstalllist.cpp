#include "uninstalllist.h"

#include "entryname.h"
#include "kxini.h"
#include "package.h"
#include "productversion.h"
#include "titlefield.h"

#include <string.h>

namespace {

bool HasListMagic(PackageFile& file)
{
    char magic[PACKAGE_MAGIC_SIZE] = {0};
    DWORD nEnd = file.GetEnd();
    if (nEnd < PACKAGE_TRAILER_SIZE) return false;
    file.Seek(nEnd - PACKAGE_MAGIC_SIZE);
    return file.Read(magic, PACKAGE_MAGIC_SIZE) == PACKAGE_MAGIC_SIZE &&
           memcmp(magic, UNINSTALL_LIST_MAGIC, PACKAGE_MAGIC_SIZE) == 0;
}

}  // namespace

UninstallListResult ReadUninstallList(PackageFile& file, UninstallList& list)
{
    list.entries.clear();
    memset(list.szProductName, 0, sizeof(list.szProductName));
    if (!HasListMagic(file)) return UNINSTALL_LIST_MISSING;
    std::vector<unsigned char> text;
    if (ReadManifest(file, text) != MANIFEST_OK) return UNINSTALL_LIST_DAMAGED;
    KxIniFile ini;
    ini.LoadFromBuffer(text.data(), int(text.size()));
    // Each entry is a section of its own beside "[FileCount]": a count
    // larger than that is a damaged list, not a reason to loop for long.
    int nCount = ini.GetFileCount();
    if (nCount < 0 || nCount > ini.GetSectionCount() - 1) return UNINSTALL_LIST_DAMAGED;
    std::vector<PackageEntry> entries(static_cast<size_t>(nCount));
    for (int i = 0; i < nCount; ++i) {
        ReadPackageEntry(ini, i, entries[size_t(i)]);
        if (!IsSafeEntryPath(entries[size_t(i)].strRelativePath, entries[size_t(i)].strFileName))
            return UNINSTALL_LIST_UNSAFE;
    }
    char field[PACKAGE_TITLE_SIZE + 1];
    ReadTitleField(file, field);
    ProductNameFromTitle(field, list.szProductName, int(sizeof(list.szProductName)));
    // The name picks the Start Menu folder and the uninstall key to remove:
    // one that names no single folder and key of its own is no name at all.
    if (CheckProductName(KxStringW(list.szProductName)) != NAME_OK) {
        memset(list.szProductName, 0, sizeof(list.szProductName));
        return UNINSTALL_LIST_NO_NAME;
    }
    list.strVersion = ReadPackageVersion(ini);
    list.entries.swap(entries);
    return UNINSTALL_LIST_OK;
}
