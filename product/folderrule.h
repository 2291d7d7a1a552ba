// The installation folder that someone names (/D=, the dialog's folder box):
// only a plain absolute folder, one the job installs into exactly as shown.
// "X:\..." and "\\server\share\..." pass; a device path ("\\?\", "\\.\")
// would pass by every rule of the file system, a "." or ".." step or a name
// Windows changes (a trailing dot) would lead elsewhere, relative text would
// depend on the working folder, and a character the ANSI code page lacks
// would turn into another one on the way to the job, which takes the folder
// as ANSI text.
#pragma once

#include "kxstring.h"

enum FolderRule {
    FOLDER_OK,
    FOLDER_NOT_ABSOLUTE,  // empty, relative, "C:x", "\x"
    FOLDER_DEVICE_PATH,   // "\\?\..." or "\\.\..." (either slash)
    FOLDER_BAD_NAME,      // a "." or ".." step, an empty step, or a name Windows cannot hold as written
    FOLDER_NOT_ANSI,      // the ANSI code page cannot hold it exactly
};

FolderRule CheckInstallFolder(const KxStringW& strFolder);
