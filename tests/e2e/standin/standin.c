/* Stand-ins for the end-to-end tests: another program holding a file, and a
 * running product.
 *   standin hold FILE SEC  holds FILE open without write sharing for SEC s
 *   standin wait SEC       just runs for SEC s (copied under a product's name) */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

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
    fprintf(stderr, "usage: standin hold FILE SECONDS | wait SECONDS\n");
    return 2;
}
