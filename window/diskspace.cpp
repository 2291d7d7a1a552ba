/*
 * Turns a drive's total and free byte counts into the disk-space line. SizeWithUnit gives each
 * count its own unit, and both counts are then printed into one fixed 128-character buffer.
 */
#include "diskspace.h"
#include <stdio.h>

namespace {

void SizeWithUnit(ULONGLONG ullBytes, ULONGLONG* pullNumber, const KXCHAR** ppszUnit)
{
    // The unit is chosen by whole megabytes. 1,073,741,824 bytes is 1024 MB and shows as 1 GB;
    // 1,610,612,736 bytes also shows as 1 GB, truncated.
    if ((ullBytes >> 20) < 1024) {
        *pullNumber = ullBytes >> 20;
        *ppszUnit = KXT("MB");
    } else {
        *pullNumber = ullBytes >> 30;
        *ppszUnit = KXT("GB");
    }
}

}  // namespace

KxStringW FormatDiskSpace(ULONGLONG ullTotal, ULONGLONG ullFree)
{
    ULONGLONG ullTotalNum = 0, ullFreeNum = 0;
    const KXCHAR *pszTotalUnit = nullptr, *pszFreeUnit = nullptr;
    SizeWithUnit(ullTotal, &ullTotalNum, &pszTotalUnit);
    SizeWithUnit(ullFree, &ullFreeNum, &pszFreeUnit);
    KXCHAR szText[128];
    int n = _snwprintf(szText, 128, KXT("%s\uFF1A%I64u %s    %s\uFF1A%I64u %s"), KXT("当前磁盘总容量"), ullTotalNum,
                       pszTotalUnit, KXT("可用空间"), ullFreeNum, pszFreeUnit);
    // A truncated _snwprintf leaves no terminator, so the last character is forced to 0.
    if (n < 0 || n >= 128)
        szText[127] = 0;
    return KxStringW(szText);
}
