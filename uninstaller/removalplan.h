// What the uninstaller removes inside its folder, in order, made from its
// list alone. Portable: the list's checks and the plan are the same on every
// platform, and the only paths the program removes in its folder are the
// plan's.
#pragma once

#include "samename.h"
#include "uninstalllist.h"

#include <vector>

struct RemovalPlan {
    // Relative to the folder, each once: every listed file except the
    // uninstaller itself (removed last, apart), and the installation log.
    std::vector<KxStringW> files;
    // Every folder the list implies, with its trailing "\", deepest first,
    // each once; removed only when empty.
    std::vector<KxStringW> folders;
    // Every listed file, the uninstaller too: the kept copies an installation
    // killed midway left of them (setaside.h) are the product's, not the
    // user's, and go with them.
    std::vector<KxStringW> keptCopiesOf;
};

// The plan for entries; strSelfName: the uninstaller's own file name.
void MakeRemovalPlan(const std::vector<PackageEntry>& entries, const KxStringW& strSelfName, RemovalPlan& plan);

// Whether strName (a path relative to the folder) is a kept copy of the
// listed strListed: its name, the mark and nothing but digits, letter case aside.
bool IsKeptCopyOf(const KxStringW& strName, const KxStringW& strListed);

// Reads the list from file and, only when it is accepted, makes the plan:
// for a refused list the plan stays empty.
UninstallListResult PlanFromList(PackageFile& file, const KxStringW& strSelfName, UninstallList& list,
                                 RemovalPlan& plan);
