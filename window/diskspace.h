// The disk-space line under the folder row.
#pragma once
#include "kxstring.h"

// "当前磁盘总容量：<n> <unit>    可用空间：<n> <unit>": whole MB below 1024 MB,
// whole GB (truncated) from 1024 MB on; at most 127 characters.
KxStringW FormatDiskSpace(ULONGLONG ullTotal, ULONGLONG ullFree);

#ifdef _WIN32
// Total and free bytes of the drive whose letter starts path; both 0 when
// the drive cannot be asked (no drive letter, drive not ready).
void QueryDiskSpace(const wchar_t* path, ULONGLONG* pullTotal, ULONGLONG* pullFree);
#endif
