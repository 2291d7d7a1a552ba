// What the uninstaller removes inside its folder, in order, made from its
// list alone. Portable: the list's checks and the plan are the same on every
// platform, and the only paths the program removes in its folder are the
// plan's.
#pragma once

#include "uninstalllist.h"

#include <vector>

struct RemovalPlan {
    // Relative to the folder, each once: every listed file except the
    // uninstaller itself (removed last, apart), and the installation log.
    std::vector<KxStringW> files;
    // Every folder the list implies, with its trailing "\", deepest first,
    // each once; removed only when empty.
    std::vector<KxStringW> folders;
};

// The plan for entries; strSelfName: the uninstaller's own file name.
void MakeRemovalPlan(const std::vector<PackageEntry>& entries, const KxStringW& strSelfName, RemovalPlan& plan);

// Reads the list from file and, only when it is accepted, makes the plan:
// for a refused list the plan stays empty.
UninstallListResult PlanFromList(PackageFile& file, const KxStringW& strSelfName, UninstallList& list,
                                 RemovalPlan& plan);

// Whether two names or paths are the same, letter case aside.
bool SameName(const KxStringW& a, const KxStringW& b);
// Whether two folder paths name the same folder: letter case and one
// trailing "\" aside (InstallLocation is written with it, a folder may be
// given without).
bool SameFolder(const KxStringW& a, const KxStringW& b);
