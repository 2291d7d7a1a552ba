/* The end-to-end tests' view of exit codes as Windows gives them: Wine's own
 * exit status keeps only 8 bits.
 *   runexit LINE           starts LINE exactly as written (its quoting is the
 *                          test's), waits, prints "exit=N" with the 32-bit code
 *   runexit hold FILE SEC  holds FILE open without write sharing for SEC s
 *   runexit wait SEC       just runs for SEC s (copied under a product's name) */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

static int Run(wchar_t* line)
{
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi;
    DWORD code = 0;
    if (!CreateProcessW(NULL, line, NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi)) {
        printf("start failed %lu\n", GetLastError());
        return 2;
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    printf("exit=%lu\n", code);
    return 0;
}

int wmain(int argc, wchar_t** argv)
{
    if (argc == 4 && wcscmp(argv[1], L"hold") == 0) {
        HANDLE h = CreateFileW(argv[2], GENERIC_WRITE, FILE_SHARE_READ, NULL, OPEN_ALWAYS, 0, NULL);
        if (h == INVALID_HANDLE_VALUE) return 2;
        printf("held\n");
        fflush(stdout);
        Sleep(1000 * _wtoi(argv[3]));
        CloseHandle(h);
        return 0;
    }
    if (argc == 3 && wcscmp(argv[1], L"wait") == 0) {
        Sleep(1000 * _wtoi(argv[2]));
        return 0;
    }
    if (argc == 2)
        return Run(argv[1]);
    fprintf(stderr, "usage: runexit LINE | hold FILE SECONDS | wait SECONDS\n");
    return 2;
}
