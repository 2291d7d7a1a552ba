/* loadbyname NAME: loads a library by its plain name, the way a program that
   leaves the DLL search alone would.  Exit status 0 when it loaded. */
#include <windows.h>

int wmain(int argc, wchar_t** argv)
{
    return argc == 2 && LoadLibraryW(argv[1]) ? 0 : 1;
}
