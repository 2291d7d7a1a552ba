// Commands, closing rules, timers and clean-up of the dialog window.
#include "resource.h"
#include "setupdlg.h"

BOOL CTarnuVelmoInDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_TITLEBUTTON) {
        *pResult = OnTitleButton(wParam, lParam);
        return TRUE;
    }
    // Until the installation has ended every request to close the window is
    // refused; an allowed one goes on to the dialog's IDCANCEL command.
    if (message == WM_CLOSE && !m_bCanClose) {
        *pResult = 0;
        return TRUE;
    }
    return CDialogEx::OnWndMsg(message, wParam, lParam, pResult);
}

BOOL CTarnuVelmoInDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        // Escape and an accepted window close arrive as IDCANCEL too.
        if (LOWORD(wParam) == IDCANCEL) {
            OnRun();
            return TRUE;
        }
        if (LOWORD(wParam) == IDC_BTN_BROWSE) {
            OnBrowse();
            return TRUE;
        }
    }
    return CDialogEx::OnCommand(wParam, lParam);
}

void CTarnuVelmoInDlg::OnSysCommand(UINT nID, LPARAM lParam)
{
    if ((nID & 0xFFF0) == SC_CLOSE && !m_bCanClose)
        return;
    CDialogEx::OnSysCommand(nID, lParam);
}

BOOL CTarnuVelmoInDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_SYSKEYDOWN && pMsg->wParam == VK_F4 && !m_bCanClose)
        return TRUE;
    return CDialogEx::PreTranslateMessage(pMsg);
}

void CTarnuVelmoInDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_REPORTS) {
        DrainReports();
        return;
    }
    if (nIDEvent == TIMER_SLIDES) {
        m_nSlide = m_nSlide < 2 ? m_nSlide + 1 : 0;
        Invalidate(FALSE);
    }
    CDialogEx::OnTimer(nIDEvent);
}

void CTarnuVelmoInDlg::OnDestroy()
{
    for (CImage& slide : m_imgSlides)
        slide.Destroy();
    CDialogEx::OnDestroy();
}
