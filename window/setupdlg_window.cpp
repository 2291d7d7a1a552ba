// Every way to install, run the product or end the dialog goes through
// Perform, which asks the dialog's state (setupstate.h); then the timers and
// clean-up of the dialog window.
#include "resource.h"
#include "setupdlg.h"

// Every action but PASS returns TRUE, a refusal too, so a refused close is swallowed.
// CDialog::OnOK ends the dialog without this class's OnOK, which would ask Perform again.
BOOL CTarnuVelmoInDlg::Perform(SetupRequest request)
{
    switch (DecideRequest(m_nState, request)) {
    case ACTION_PASS:
        return FALSE;
    case ACTION_INSTALL:
        StartInstallation();
        break;
    case ACTION_RUN_AND_END:
        RunProduct();
        CDialog::OnOK();
        break;
    case ACTION_END:
        CDialog::OnOK();
        break;
    case ACTION_REFUSE:
        break;
    }
    return TRUE;
}

void CTarnuVelmoInDlg::SetState(SetupState state)
{
    m_nState = state;
    // Only the close title button is disabled while installing; minimize always works.
    m_bCanClose = state == SETUP_FINISHED || state == SETUP_FAILED;
    // The closing controls show what Perform would do with them.
    BOOL bInstalling = state == SETUP_INSTALLING;
    EnableMenuItem(GetSystemMenu(FALSE), SC_CLOSE, MF_BYCOMMAND | (bInstalling ? MF_DISABLED : MF_ENABLED));
    m_btnTitle[0].m_bDisabled = bInstalling;
    InvalidateRect(&m_btnTitle[0].m_rect, TRUE);
}

void CTarnuVelmoInDlg::OnOK()
{
    Perform(REQUEST_INSTALL);
}

void CTarnuVelmoInDlg::OnRun()
{
    // The run button carries IDCANCEL, so its click, Escape and a close let through all reach
    // Perform as one cancel request, and the state decides which it is.
    Perform(REQUEST_CANCEL);
}

BOOL CTarnuVelmoInDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Other commands, IDOK among them, go to the base class, which calls OnOK.
    if (HIWORD(wParam) == BN_CLICKED) {
        // Escape and a window close let through arrive as IDCANCEL too.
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

BOOL CTarnuVelmoInDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_TITLEBUTTON) {
        *pResult = OnTitleButton(wParam, lParam);
        return TRUE;
    }
    if (message == WM_CLOSE && Perform(REQUEST_WINDOW_CLOSE)) {
        *pResult = 0;
        return TRUE;
    }
    return CDialogEx::OnWndMsg(message, wParam, lParam, pResult);
}

void CTarnuVelmoInDlg::OnSysCommand(UINT nID, LPARAM lParam)
{
    // The low four bits of a system command are used by the system, hence the mask.
    if ((nID & 0xFFF0) == SC_CLOSE && Perform(REQUEST_WINDOW_CLOSE))
        return;
    CDialogEx::OnSysCommand(nID, lParam);
}

BOOL CTarnuVelmoInDlg::PreTranslateMessage(MSG* pMsg)
{
    // Caught before dispatch; when Perform passes, Alt+F4 goes on to the system's close handling.
    if (pMsg->message == WM_SYSKEYDOWN && pMsg->wParam == VK_F4 && Perform(REQUEST_WINDOW_CLOSE))
        return TRUE;
    return CDialogEx::PreTranslateMessage(pMsg);
}

LRESULT CTarnuVelmoInDlg::OnTitleButton(WPARAM wParam, LPARAM)
{
    switch (wParam) {
    case ID_TITLE_CLOSE:
        Perform(REQUEST_TITLE_CLOSE);
        break;
    case ID_TITLE_MINIMIZE:
        ShowWindow(SW_MINIMIZE);
        break;
    }
    return 1;
}

void CTarnuVelmoInDlg::OnTimer(UINT_PTR nIDEvent)
{
    // The report timer does not reach the base class.
    if (nIDEvent == TIMER_REPORTS) {
        DrainReports();
        return;
    }
    if (nIDEvent == TIMER_SLIDES) {
        // The slides cycle 0, 1, 2, 0 every two seconds, and the whole window is redrawn.
        m_nSlide = m_nSlide < 2 ? m_nSlide + 1 : 0;
        Invalidate(FALSE);
    }
    CDialogEx::OnTimer(nIDEvent);
}

void CTarnuVelmoInDlg::OnDestroy()
{
    // Frees the slide bitmaps attached in LoadPictures.
    for (CImage& slide : m_imgSlides)
        slide.Destroy();
    CDialogEx::OnDestroy();
}
