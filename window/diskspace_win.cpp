/*
 * Asks the system for the sizes of the drive root built from the path's first character.
 */
#include "diskspace.h"

void QueryDiskSpace(const wchar_t* path, ULONGLONG* pullTotal, ULONGLONG* pullFree)
{
    wchar_t szRoot[10] = {0};
    wsprintfW(szRoot, L"%c:\\", path[0]);
    ULARGE_INTEGER freeForCaller = {}, total = {}, totalFree = {};
    // The return value is not read, so a failed call leaves the zeroed structures.
    GetDiskFreeSpaceExW(szRoot, &freeForCaller, &total, &totalFree);
    *pullTotal = total.QuadPart;
    *pullFree = totalFree.QuadPart;
}
