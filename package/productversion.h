// The product's version a package carries: the product version of its
// scrvelmo.exe's version resource ("a.b.c.d"), read when kxpack built it.
// It is kept in a manifest section of its own, which readers that look up
// only the file entries never see. The installer compares it with the
// installed scrvelmo.exe's to tell an upgrade, a repair and a downgrade.
#pragma once

#include "kxini.h"
#include "kxstring.h"

// [Product]
// Version=a.b.c.d
#define PACKAGE_PRODUCT_SECTION "Product"
#define PACKAGE_VERSION_KEY "Version"

// Four numbers of 0 to 65535, as a version resource holds them.
struct ProductVersion {
    unsigned nParts[4] = {0, 0, 0, 0};
};

// Exactly four decimal numbers of at most 65535, separated by dots; false
// for anything else.
bool ParseProductVersion(const KxStringW& str, ProductVersion& v);

// The package's version from its manifest; empty when it has none or the
// value is not a version.
KxStringW ReadPackageVersion(KxIniFile& ini);

class PackageFile;
// The version in an installer's package: its manifest read with the
// installer's checks; empty when it has none or the manifest is damaged
// (the installation then fails on its own checks).
KxStringW ReadPackageVersion(PackageFile& package);

enum VersionOrder {
    VERSION_NOT_COMPARED,  // one of the two has no version: nothing is decided by it
    VERSION_LOWER,         // the package is older than what is installed
    VERSION_SAME,
    VERSION_HIGHER,
};

// The package's version against the installed one, number by number.
VersionOrder ComparePackageVersion(const KxStringW& strPackage, const KxStringW& strInstalled);
