// Where this process takes its DLLs from.  An installer is typically started
// from a downloads folder and runs with administrator rights: a DLL lying
// beside it that bears the name of a system library must never be loaded in
// that library's place.
#pragma once

#include <windows.h>

enum KxDllSearch {
    KXDLLSEARCH_SYSTEM32,  // every later load searches the system folder only
    KXDLLSEARCH_NO_CURDIR  // the current folder is left out; the program's folder is still searched
};

// Restricts the search of every later DLL load.  Call it first thing, before
// anything loads a library by name.  Windows 7 without its 2011 loader update
// lacks SetDefaultDllDirectories; there only the current folder can be
// dropped, which is why the programs load their own DLLs with
// KxLoadSystemLibrary rather than by plain name.
KxDllSearch KxRestrictDllSearch();

// Loads a library of the system folder by its full path.  pszName is a plain
// file name ("gdiplus.dll"); a name with a folder in it is refused.
HMODULE KxLoadSystemLibrary(LPCWSTR pszName);
