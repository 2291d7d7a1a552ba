// The uninstaller's list: what a package installs, appended behind the
// uninstaller program the way a package is appended behind the installer.
//
// From the list's end backwards (its end found like a package's, so a
// signed uninstaller reads the same): the 144-byte trailer {text length,
// block length, title field, magic UNINSTALL_LIST_MAGIC}; before it the
// block {inflated length, zlib stream} of a UTF-16LE text in the manifest's
// form: "[FileCount]" Count=n, then "[FileInfo<i>]" relativepath= and
// filename= for i from 0 to n - 1, and the product's version as the package
// keeps it (productversion.h) when it has one. No file records.
#pragma once

#include "packagefile.h"
#include "packagerecord.h"

#include <vector>

// Last byte not 0, like the package's magic; different from it, so that an
// installer is never taken for an uninstaller.
#define UNINSTALL_LIST_MAGIC "KXUNLST1"

struct UninstallList {
    char szProductName[PACKAGE_TITLE_SIZE];  // ANSI, as the installer derives it
    std::vector<PackageEntry> entries;       // only relativepath and filename set
    KxStringW strVersion;                    // the product's version; empty: none
};

enum UninstallListResult {
    UNINSTALL_LIST_OK,
    UNINSTALL_LIST_MISSING,   // no trailer with the list's magic
    UNINSTALL_LIST_DAMAGED,   // the block or its count does not hold together
    UNINSTALL_LIST_NO_NAME,   // the title field names no product, or one unsafe as a folder or key name
    UNINSTALL_LIST_UNSAFE,    // an entry leaves the folder: IsSafeEntryPath refuses it
};

// Reads and checks the whole list; anything but UNINSTALL_LIST_OK leaves
// list.entries empty, so that nothing can be removed from a refused list.
UninstallListResult ReadUninstallList(PackageFile& file, UninstallList& list);

// The bytes to append behind the uninstaller program. titleField: the
// title's bytes in the ANSI code page (GBK), at most 127 of them.
std::vector<unsigned char> UninstallListBytes(const char* titleField, const std::vector<PackageEntry>& entries,
                                              const KxStringW& strVersion = KxStringW());
