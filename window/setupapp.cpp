#include "setupapp.h"
#include <commctrl.h>
#include <ole2.h>
#include "commandline.h"
#include "gdiplussession.h"
#include "installfolder.h"
#include "installlog.h"
#include "kxadminlog.h"
#include "kxexitcode.h"
#include "modulepath.h"
#include "ownpackage.h"
#include "packagefile.h"
#include "productname.h"
#include "productversion.h"
#include "setupdlg.h"
#include "setuptarget.h"
#include "silentinstall.h"

namespace {

// The name that the shortcuts and the uninstall entry carry, from the title
// field of the package behind this program (empty when it is not held).
void LoadOwnProductName()
{
    PackageFile package;
    if (package.Open(OwnPackage())) LoadProductName(package);
}

// A refused command line: said in a message box unless no window may show.
void RefuseCommandLine(const CommandLine& cmd)
{
    if (cmd.bSilent)
        return;
    KxStringW strText(cmd.nError == CMDLINE_RELATIVE_DIR   ? INSTALL_FOLDER_REFUSED_TEXT
                      : cmd.nError == CMDLINE_RELATIVE_LOG ? L"日志文件必须是完整路径: "
                                                           : L"无法识别的命令行参数: ");
    strText += cmd.strOffending;
    strText += L"\n\n可用参数: /S 静默安装, " LOG_SWITCH L"日志文件(完整路径), " ALLOW_DOWNGRADE_SWITCH
               L" 允许安装旧版本, /D=安装目录(完整路径, 放在最后)";
    MessageBoxW(nullptr, strText, L"提示", MB_OK | MB_ICONWARNING);
}

// The administrator's log gets every line of the installation log.
class AdminLogMirror final : public IInstallLogMirror {
public:
    explicit AdminLogMirror(KxAdminLog& log) : m_log(log) { SetInstallLogMirror(this); }
    ~AdminLogMirror() { SetInstallLogMirror(nullptr); }
    void OnLogText(const char* pszText) override { m_log.AppendAnsi(pszText); }

private:
    KxAdminLog& m_log;
};

}  // namespace

BOOL CTarnuVelmoInApp::InitInstance()
{
    // Before anything reads it: from here on the file cannot be swapped.
    HoldOwnPackage();
    CommandLine cmd = ParseCommandLine(GetCommandLineW(), CMDLINE_INSTALLER, KxModulePath());
    if (cmd.nError != CMDLINE_OK) {
        RefuseCommandLine(cmd);
        m_nExitCode = KX_EXIT_BAD_ARGUMENTS;
        return FALSE;
    }
    // Opened before anything is done: a log that cannot be written refuses
    // the run, as a wrong command line does.
    KxAdminLog log;
    if (!cmd.strLog.IsEmpty() && !log.Open(cmd.strLog)) {
        if (!cmd.bSilent) {
            KxStringW strText(L"无法写入日志文件: ");
            strText += cmd.strLog;
            MessageBoxW(nullptr, strText, L"提示", MB_OK | MB_ICONWARNING);
        }
        m_nExitCode = KX_EXIT_BAD_ARGUMENTS;
        return FALSE;
    }
    AdminLogMirror mirror(log);
    LoadOwnProductName();
    PackageFile package;
    KxStringW strVersion = package.Open(OwnPackage()) ? ReadPackageVersion(package) : KxStringW();
    package.Close();
    log.Start(L"kxsetup", GetCommandLineW(), strVersion);
    m_nExitCode = Run(cmd, strVersion, log);
    log.End(m_nExitCode);
    return FALSE;
}

int CTarnuVelmoInApp::Run(const CommandLine& cmd, const KxStringW& strVersion, KxAdminLog& log)
{
    InstalledProduct installed = FindInstalledProduct();
    SetupTarget target = DecideSetupTarget(cmd.strDir, installed, strVersion, cmd.bAllowDowngrade);
    if (target.bDowngrade) {
        KxStringW strLine(L"downgrade refused: installed ");
        strLine += installed.strVersion;
        strLine += L", package ";
        strLine += strVersion;
        log.Line(strLine);
        if (!cmd.bSilent)
            MessageBoxW(nullptr, DowngradeText(strVersion, installed.strVersion), L"提示", MB_OK | MB_ICONWARNING);
        return KX_EXIT_DOWNGRADE;
    }
    return cmd.bSilent ? RunSilentInstall(target.strFolder) : RunDialog(target.strFolder);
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
