// Whether the product's main program runs: then neither the installer nor
// the uninstaller may touch its files. Both programs ask this one check.
#pragma once

#include "kxtypes.h"

// A process counts by its whole file name, compared as written, letter case
// included: "SCRVELMO.EXE" or "scrvelmo.exe.bak" is another program.
bool IsProductProgramName(const KXCHAR* pszExeFile);
bool IsProductRunning();
