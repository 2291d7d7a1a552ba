// The dialog's side of an installation: the install command, the report
// queue between the job's thread and the window's, and the commands that run
// the product and choose the folder.
#include <shlobj.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>
#include "diskspace.h"
#include "folderrule.h"
#include "installfolder.h"
#include "kxsystem.h"
#include "ownpackage.h"
#include "productfiles.h"
#include "progresssums.h"
#include "registration.h"
#include "resource.h"
#include "setupdlg.h"

namespace {

// Shown when Begin answers that another installation or uninstallation of the product is under
// way; the dialog's state is left as it was, so the user can try again once that one ends.
const wchar_t kInstallingElsewhereText[] = L"该产品的另一个安装或卸载正在进行,请等它结束后再安装";

}  // namespace

// Runs from Perform for ACTION_INSTALL. Each refusal (folder rule, product running, job elsewhere)
// returns before the report timer is set and before the state changes, so the install button,
// folder box and browse button stay usable for another try.
void CTarnuVelmoInDlg::StartInstallation()
{
    KxStringW strFolder = FolderText();
    // The rule is checked on the folder text exactly as typed, and the refused folder is named
    // after the common refusal text.
    if (CheckInstallFolder(strFolder) != FOLDER_OK) {
        KxStringW strText(INSTALL_FOLDER_REFUSED_TEXT);
        strText += strFolder;
        MessageBoxW(m_hWnd, strText, L"提示", MB_OK | MB_ICONWARNING);
        return;
    }
    // Refused before the folder or the log is touched.
    m_installation.SetPackageHandle(OwnPackage());
    // The dialog is the job's sink, so every report the job makes arrives in OnInstallMsg.
    Installation::BeginResult nBegin = m_installation.Begin(strFolder, this);
    if (nBegin == Installation::BEGIN_PRODUCT_RUNNING) {
        MessageBoxW(m_hWnd, L"" MAIN_PROGRAM_NAME L"正在运行,请先退出", L"提示", MB_OK);
        return;
    }
    if (nBegin == Installation::BEGIN_IN_PROGRESS) {
        MessageBoxW(m_hWnd, kInstallingElsewhereText, L"提示", MB_OK);
        return;
    }
    // The job's reports wait in the queue until the timer drains them, after
    // the state below is set.
    SetTimer(TIMER_REPORTS, 60);
    SetState(SETUP_INSTALLING);
    // Without its thread the job would never send the final report that
    // ends the Installing state: fail the run instead.
    if (nBegin == Installation::BEGIN_NO_THREAD)
        OnInstallMsg(INSTALL_EXCEPTION, nullptr);

    // Nothing re-enables the folder box or the browse button; ApplyFinalReport re-enables only the
    // install button, with a new caption.
    m_btnInstall.EnableWindow(FALSE);
    m_btnInstall.SetWindowText(L"正在安装...");
    m_btnInstall.EnableWindow(FALSE);
    m_editDir.EnableWindow(FALSE);
    m_btnBrowse.EnableWindow(FALSE);
}

KxStringW CTarnuVelmoInDlg::FolderText() const
{
    // The buffer holds nLen characters and GetWindowText is given nLen + 1 for the terminator; an
    // empty box gives an empty string.
    int nLen = m_editDir.GetWindowTextLength();
    KxStringW strDir;
    m_editDir.GetWindowText(strDir.GetBufferSetLength(nLen), nLen + 1);
    return strDir;
}

// Called on the job's thread, and once on the window's thread when Begin started no thread. A
// progress report's counters are read through its pointers at this moment; other codes carry only
// text or null. The lock covers only the append, so the worker never waits on the window's work.
int CTarnuVelmoInDlg::OnInstallMsg(int nCode, const void* pData)
{
    tagMSGINFO* pInfo = nullptr;
    if (nCode == INSTALL_PROGRESS) {
        const tagPROGRESSINFO* pProgress = static_cast<const tagPROGRESSINFO*>(pData);
        pInfo = PackReport(nCode, *pProgress->pnTotal, *pProgress->pnAmount, pProgress->pszFileName);
    } else {
        pInfo = PackReport(nCode, 0, 0, static_cast<const KXCHAR*>(pData));
    }
    KxAutoLocker lock(&m_listMsgInfo);
    m_listMsgInfo.AddTail(pInfo);
    return 0;
}

// Runs every 60 ms on the window's thread. The whole queue is moved to a local list and the lock
// released before any report is applied, so the worker can keep queueing while the window updates.
// Reports are applied in arrival order, and any code other than progress is taken as a final
// report.
void CTarnuVelmoInDlg::DrainReports()
{
    KxList<tagMSGINFO*, tagMSGINFO*> listReports;
    KxAutoLocker lock(&m_listMsgInfo);
    listReports.AddTail(m_listMsgInfo);
    m_listMsgInfo.RemoveAll();
    lock.Unlock();

    printf("listMsgInfo=%d\r\n", listReports.GetCount());
    fflush(stdout);
    while (!listReports.IsEmpty()) {
        tagMSGINFO* pInfo = listReports.RemoveHead();
        KxReport report;
        if (UnpackReport(pInfo, report)) {
            if (report.nCode == INSTALL_PROGRESS)
                ApplyProgress(report);
            else
                ApplyFinalReport(report);
        }
        // Freed whether or not it unpacked; blocks still queued when the dialog ends are freed by
        // the destructor.
        FreeMsgInfo(pInfo);
    }
}

void CTarnuVelmoInDlg::ApplyProgress(const KxReport& report)
{
    // A true answer shows the strip and starts it at 0; a negative percentage leaves the strip
    // where it is.
    if (AddProgress(m_ullAllsrclen, m_ullCalcsrclen, report.nTotal, report.nAmount)) {
        m_progress.ShowWindow(SW_SHOW);
        SetStripPos(0);
    }
    int nPercent = ProgressPercent(m_ullAllsrclen, m_ullCalcsrclen);
    if (nPercent >= 0)
        SetStripPos(nPercent);
}

void CTarnuVelmoInDlg::SetStripPos(int nPos)
{
    // Most reports leave the percentage unchanged, so the strip is repainted only when it moves.
    if (m_progress.m_nPos == nPos)
        return;
    m_progress.m_nPos = nPos;
    m_progress.Invalidate(FALSE);
}

void CTarnuVelmoInDlg::ApplyFinalReport(const KxReport& report)
{
    TraceW(L"setup errcode=%d %s\r\n", report.nCode, report.strText.GetString());
    // Only the first final report stops the timer; reports behind it in the same batch are still
    // applied.
    KillTimer(TIMER_REPORTS);
    m_nFinalCode = report.nCode;
    SetupState state = StateAfterFinalReport(report.nCode);
    // On success the install button is hidden and the run button takes its place; otherwise the
    // install button stays with the failure caption.
    if (state == SETUP_FINISHED) {
        SetStripPos(100);
        m_progress.ShowWindow(SW_HIDE);
        printf("m_ullAllsrclen=%llu m_ullCalcsrclen=%llu\r\n", m_ullAllsrclen, m_ullCalcsrclen);
        fflush(stdout);
        m_btnInstall.SetWindowText(L"安 装 完 成");
        m_btnInstall.EnableWindow(TRUE);
        m_btnInstall.ShowWindow(SW_HIDE);
        RECT rc;
        m_btnInstall.GetWindowRect(&rc);
        // GetWindowRect gives screen coordinates; MoveWindow on a child needs the dialog's client
        // coordinates.
        ScreenToClient(&rc);
        m_btnRun.MoveWindow(rc, FALSE);
        m_btnRun.ShowWindow(SW_SHOW);
    } else {
        m_progress.ShowWindow(SW_HIDE);
        m_btnInstall.SetWindowText(L"安 装 失 败");
        m_btnInstall.EnableWindow(TRUE);
    }
    // Set after the buttons change, so the close controls and m_bCanClose follow the outcome.
    SetState(state);
}

void CTarnuVelmoInDlg::RunProduct()
{
    // The job got the folder through the ANSI code page: start the program
    // from the folder it really wrote to.
    KxStringW strPath(KxStringA(FolderText().GetString()).GetString());
    // A backslash is added only when missing: "D:\App" becomes "D:\App\" before the program name,
    // while "D:\" is kept as it is.
    if (strPath.IsEmpty() || strPath.GetAt(strPath.GetLength() - 1) != L'\\')
        strPath += L'\\';
    strPath += MAIN_PROGRAM_NAME;
    ShellExecuteW(nullptr, L"open", strPath.GetString(), L"", L"", SW_SHOW);
}

void CTarnuVelmoInDlg::OnBrowse()
{
    // The buffer starts with the box's text and is reused to receive the chosen path; a cancelled
    // chooser (null pidl) changes nothing.
    wchar_t szBuffer[1024] = {0};
    m_editDir.GetWindowText(szBuffer, 1024);
    BROWSEINFOW bi = {};
    bi.hwndOwner = m_hWnd;
    bi.lpszTitle = L"选择安装目录";
    bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    bi.lParam = reinterpret_cast<LPARAM>(szBuffer);
    LPITEMIDLIST pidl = SHBrowseForFolderW(&bi);
    if (!pidl)
        return;
    BOOL bPath = SHGetPathFromIDListW(pidl, szBuffer);
    // Freed whether or not a path could be taken from it.
    CoTaskMemFree(pidl);
    KxStringW strDir;
    // An over-long choice is refused: the folder box keeps its text.
    if (!bPath || !ComposeChosenFolder(szBuffer, strDir))
        return;
    m_editDir.SetWindowText(strDir);
    ShowDiskSpace(strDir);
}

void CTarnuVelmoInDlg::ShowDiskSpace(const wchar_t* pszPath)
{
    // Both sizes start at 0, which is what FormatDiskSpace gets if QueryDiskSpace leaves them
    // unset; the label is then grown to fit the new text.
    ULONGLONG ullTotal = 0, ullFree = 0;
    QueryDiskSpace(pszPath, &ullTotal, &ullFree);
    m_lblDisk.SetLabelText(FormatDiskSpace(ullTotal, ullFree));
    FitLabel(m_lblDisk);
}
