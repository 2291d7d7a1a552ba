// Where the uninstaller's copy of itself runs from. Run as SYSTEM, the
// temporary folder is one where every user may create files, and a file
// created there first keeps its owner's rights after a copy over it; so the
// copy goes into a new folder of a random name, created fail-if-exists,
// that only SYSTEM and Administrators may write (Users may read and run),
// under the system's own temporary folder where Windows has one
// (GetTempPath2W), copied fail-if-exists.
#pragma once

#include "kxstring.h"

// Copies strSelf into a fresh folder; the copy's path, or empty when no
// folder could be made or the copy failed (nothing is left then).
KxStringW CopySelfToFreshFolder(const KxStringW& strSelf);

// The copy and then its folder, deleted at the next restart.
void LeaveCopyToRestart(const KxStringW& strCopy);

// The folder part of a path, its "\" included.
KxStringW FolderOf(const KxStringW& strPath);
