// Whether two names or paths name the same file, folder or shortcut target:
// Windows' letter-case rule (FoldCase), so that the installer, the
// uninstaller and their native tests all agree.
#pragma once

#include "kxstring.h"

bool SameName(const KxStringW& a, const KxStringW& b);
// Whether two folder paths name the same folder: letter case and one
// trailing "\" aside (InstallLocation is written with it, a folder may be
// given without).
bool SameFolder(const KxStringW& a, const KxStringW& b);
// strDir with one trailing "\": empty stays empty.
KxStringW WithBackslash(const KxStringW& strDir);
