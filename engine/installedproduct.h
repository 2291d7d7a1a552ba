// The product as an earlier installation left it, found through its
// uninstall entry: the folder an upgrade goes into, and the version a
// downgrade is measured against.
#pragma once

#include "kxstring.h"

struct InstalledProduct {
    KxStringW strFolder;   // ends with "\"; empty: the product is not installed
    KxStringW strVersion;  // its scrvelmo.exe's product version; empty: none
};

// A folder the uninstall entry names (its InstallLocation) is the installed
// product's when it passes the folder rule and holds the main program.
InstalledProduct InstalledProductAt(const KxStringW& strLocation);

// The uninstall entry of this product name, in the installer's own registry
// view, read through InstalledProductAt; none on platforms without one.
InstalledProduct FindInstalledProduct();
