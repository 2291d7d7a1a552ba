// Program entry for applications of the layer: runs the one application
// object's InitInstance.  Kept out of the static library because the C
// run-time looks for wWinMain only after the program's libraries are scanned.
#include "kxapp.h"
#include "kxdllsearch.h"

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR, int)
{
    // Before anything loads a library by name.  Static initialisation has run
    // by now; the one library it loads (the version numbers) is ntdll, which
    // every process has mapped from the system folder already.
    KxRestrictDllSearch();
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return 1;
    pApp->m_hInstance = hInstance;
    if (!pApp->InitInstance())
        return pApp->ExitInstance();
    return pApp->Run();
}
