#include "setupapp.h"
#include <commctrl.h>
#include <ole2.h>
#include "commandline.h"
#include "gdiplussession.h"
#include "kxexitcode.h"
#include "modulepath.h"
#include "productname.h"
#include "setupdlg.h"
#include "silentinstall.h"

namespace {

// The name that the shortcuts and the uninstall entry carry, from the title
// field of the package behind this program.
void LoadOwnProductName()
{
    LoadProductName(KxModulePath());
}

// A refused command line: said in a message box unless no window may show.
void RefuseCommandLine(const CommandLine& cmd)
{
    if (cmd.bSilent)
        return;
    KxStringW strText(cmd.nError == CMDLINE_RELATIVE_DIR ? L"安装目录必须是完整路径: " : L"无法识别的命令行参数: ");
    strText += cmd.strOffending;
    strText += L"\n\n可用参数: /S 静默安装, /D=安装目录(完整路径, 放在最后)";
    MessageBoxW(nullptr, strText, L"提示", MB_OK | MB_ICONWARNING);
}

}  // namespace

BOOL CTarnuVelmoInApp::InitInstance()
{
    CommandLine cmd = ParseCommandLine(GetCommandLineW(), CMDLINE_INSTALLER, KxModulePath());
    if (cmd.nError != CMDLINE_OK) {
        RefuseCommandLine(cmd);
        m_nExitCode = KX_EXIT_BAD_ARGUMENTS;
        return FALSE;
    }
    LoadOwnProductName();
    m_nExitCode = cmd.bSilent ? RunSilentInstall(cmd.strDir) : RunDialog(cmd.strDir);
    return FALSE;
}

int CTarnuVelmoInApp::RunDialog(const KxStringW& strFolder)
{
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    CWinApp::InitInstance();
    // The folder chooser is a shell dialog: it wants OLE on the window's thread.
    OleInitialize(nullptr);
    int nExitCode = KX_EXIT_NO_WINDOW;
    {
        CGdiplusSession gdiplus;
        CTarnuVelmoInDlg dlg;
        dlg.SetStartFolder(strFolder);
        m_pMainWnd = &dlg;
        // -1: the dialog could not be made, as without a display.
        if (dlg.DoModal() != -1)
            nExitCode = dlg.ExitCode();
        m_pMainWnd = nullptr;
    }
    OleUninitialize();
    return nExitCode;
}
