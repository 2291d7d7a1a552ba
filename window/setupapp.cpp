#include "setupapp.h"
#include <commctrl.h>
#include <ole2.h>
#include "gdiplussession.h"
#include "productname.h"
#include "setupdlg.h"

namespace {

// The name that the shortcuts and the uninstall entry carry, from the title
// field of the package behind this program.
void LoadOwnProductName()
{
    KXCHAR szPath[2048] = {0};
    GetModuleFileNameW(nullptr, szPath, 2048);
    LoadProductName(szPath);
}

}  // namespace

BOOL CTarnuVelmoInApp::InitInstance()
{
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    CWinApp::InitInstance();
    // The folder chooser is a shell dialog: it wants OLE on the window's thread.
    OleInitialize(nullptr);
    {
        CGdiplusSession gdiplus;
        LoadOwnProductName();
        CTarnuVelmoInDlg dlg;
        m_pMainWnd = &dlg;
        dlg.DoModal();
        m_pMainWnd = nullptr;
    }
    OleUninitialize();
    return FALSE;
}
