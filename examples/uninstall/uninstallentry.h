// The product's entry in the machine's list of installed programs.
#pragma once
#include <windows.h>

struct UninstallEntry {
    wchar_t szProduct[256];  // key name under ...\Uninstall, also the product name
    REGSAM samView;          // registry view the key was found in
};

// Finds the entry whose InstallLocation names folder (which ends with "\"),
// comparing without letter case and with or without a trailing "\".
bool FindUninstallEntry(const wchar_t* folder, UninstallEntry* entry);
bool DeleteUninstallEntry(const UninstallEntry& entry);
