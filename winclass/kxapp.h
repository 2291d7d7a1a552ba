// The application object: one static instance per program.  The entry point
// (kxwinmain.cpp, linked into the program through the kxwinmain target) runs
// its InitInstance; a program whose work is one modal dialog returns FALSE
// there and so ends without a message loop of its own.
#pragma once
#include <windows.h>

class CWnd;

class CWinApp {
public:
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int Run();  // message loop, after InitInstance returned TRUE
    virtual int ExitInstance() { return 0; }

    HINSTANCE m_hInstance = nullptr;
    CWnd* m_pMainWnd = nullptr;
};

CWinApp* AfxGetApp();
// The module the resources come from: the program's own executable.
HINSTANCE AfxGetResourceHandle();
