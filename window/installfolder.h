// The installation folder: the default one and the one made from a chosen folder.
#pragma once
#include "kxstring.h"

// Drive letter of windowsDir, ":\" and "Program Files (x86)\QoVelmo\" for
// version 6.0 to 6.3, "Program Files\QoVelmo\" for every other version
// (0.0 when the version could not be read).
KxStringW DefaultInstallDir(const KXCHAR* windowsDir, int major, int minor);

// The start of the message that refuses a folder (folderrule.h), under the
// dialog's folder box and for "/D=": the folder follows it.
#define INSTALL_FOLDER_REFUSED_TEXT \
    L"安装目录必须是完整路径(X:\\... 或 \\\\服务器\\共享\\...), 不能含 . 或 .. 以及系统代码页没有的字符: "

// chosen, a "\" unless it ends with one, and "QoVelmo\".  Returns false and
// leaves folder alone when the result would not fit in MAX_PATH characters
// with its terminator: the system could not use it as a folder.
bool ComposeChosenFolder(const KXCHAR* chosen, KxStringW& folder);

#ifdef _WIN32
// DefaultInstallDir for this system's Windows folder and version.
KxStringW SystemDefaultInstallDir();
#endif
