// The installer's own file, held from the first moment of start-up. Windows
// lets a running program be renamed, so a path read later could name another
// package put in its place. The file is opened once, sharing reading only
// (no one may write, rename or delete it while the installer runs), checked
// to be the file the running program was loaded from, and every read of the
// package (title, manifest, records) goes through this one handle.
#pragma once

#include <windows.h>

// Opens and checks the file; the first call only. INVALID_HANDLE_VALUE when
// it cannot be opened or is not the running program's file.
HANDLE HoldOwnPackage();
// The handle HoldOwnPackage gave, open until the program ends.
HANDLE OwnPackage();

// Whether hFile is the file the running program's image was mapped from:
// the image's file name (GetMappedFileNameW) is the handle's
// (GetFinalPathNameByHandleW), or, named differently (a short name), the
// file there has the handle's volume and file index. True where the system
// cannot tell (no name, or a name that cannot be opened).
bool IsRunningImageFile(HANDLE hFile);
