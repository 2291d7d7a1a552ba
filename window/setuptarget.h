// Where an installation goes and whether it may go at all, decided once at
// start, before any window shows: the folder named with /D= wins, else the
// folder of the product already installed (so that an upgrade replaces it
// in place), else the default rule. A package older than the product
// installed is refused, unless the administrator allows the downgrade
// (ALLOW_DOWNGRADE_SWITCH, commandline.h).
#pragma once

#include "installedproduct.h"
#include "kxstring.h"

struct SetupTarget {
    KxStringW strFolder;      // the folder to propose or install into; empty: the default rule
    bool bDowngrade = false;  // refused: the package is older than the product installed
};

SetupTarget DecideSetupTarget(const KxStringW& strCommandDir, const InstalledProduct& installed,
                              const KxStringW& strPackageVersion, bool bAllowDowngrade);

// The message box that refuses a downgrade in the dialog, naming both versions.
KxStringW DowngradeText(const KxStringW& strPackageVersion, const KxStringW& strInstalledVersion);
