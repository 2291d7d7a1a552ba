// The timestamp that begins every line of the installation log and of the
// log an administrator asks for with /LOG=.
#pragma once

#include "kxtypes.h"

// "%04d-%02d-%02d %02d:%02d:%02d:%03d" of the time, 23 characters.
void FormatLogTime(const SYSTEMTIME& st, char* pszOut, int nSize);
