/*
 * Takes a toolhelp snapshot of every running process and appends one PROCESSENTRY32W per process
 * to list, after anything already in it. Returns 0 on success, or 60000 when no snapshot is had.
 */
#include "kxsystem.h"

int GetProcessList(KxProcessList& list)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        TraceW(KXT("CreateToolhelp32Snapshot failed! error=%u\n"), static_cast<unsigned>(GetLastError()));
        return 60000;
    }
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        list.AddTail(entry);
    CloseHandle(snapshot);
    return 0;
}
