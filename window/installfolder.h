// The installation folder: the default one and the one made from a chosen folder.
#pragma once
#include <windows.h>

// Drive letter of windowsDir, ":\" and "Program Files (x86)\QoVelmo\" for
// version 6.0 to 6.3, "Program Files\QoVelmo\" for every other version
// (0.0 when the version could not be read).  out holds MAX_PATH characters.
void DefaultInstallDir(const wchar_t* windowsDir, int major, int minor, wchar_t (&out)[MAX_PATH]);

// chosen, a "\" unless it ends with one, and "QoVelmo\".  Returns false and
// leaves out alone when the result does not fit in MAX_PATH characters with
// its terminator.
bool ComposeChosenFolder(const wchar_t* chosen, wchar_t (&out)[MAX_PATH]);
