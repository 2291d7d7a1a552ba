#include "diskspace.h"
#include <stdio.h>

namespace {

void SizeWithUnit(ULONGLONG ullBytes, ULONGLONG* pullNumber, const wchar_t** ppszUnit)
{
    if ((ullBytes >> 20) < 1024) {
        *pullNumber = ullBytes >> 20;
        *ppszUnit = L"MB";
    } else {
        *pullNumber = ullBytes >> 30;
        *ppszUnit = L"GB";
    }
}

}  // namespace

void FormatDiskSpace(ULONGLONG ullTotal, ULONGLONG ullFree, wchar_t (&out)[128])
{
    ULONGLONG ullTotalNum = 0, ullFreeNum = 0;
    const wchar_t *pszTotalUnit = nullptr, *pszFreeUnit = nullptr;
    SizeWithUnit(ullTotal, &ullTotalNum, &pszTotalUnit);
    SizeWithUnit(ullFree, &ullFreeNum, &pszFreeUnit);
    int n = _snwprintf(out, 128, L"%s\uFF1A%I64u %s    %s\uFF1A%I64u %s", L"当前磁盘总容量", ullTotalNum, pszTotalUnit,
                       L"可用空间", ullFreeNum, pszFreeUnit);
    if (n < 0 || n >= 128)
        out[127] = 0;
}

void QueryDiskSpace(const wchar_t* path, ULONGLONG* pullTotal, ULONGLONG* pullFree)
{
    wchar_t szRoot[10] = {0};
    wsprintfW(szRoot, L"%c:\\", path[0]);
    ULARGE_INTEGER freeForCaller = {}, total = {}, totalFree = {};
    GetDiskFreeSpaceExW(szRoot, &freeForCaller, &total, &totalFree);
    *pullTotal = total.QuadPart;
    *pullFree = totalFree.QuadPart;
}
