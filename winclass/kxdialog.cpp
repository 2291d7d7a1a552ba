/*
 * Runs dialogs from a template of the resource module, modal inside DoModal's own loop or modeless
 * through Create. KxDlgProc gets the object back from WM_INITDIALOG's lParam, binds it and runs
 * OnInitDialog. EndDialog and DoModal share m_bInModalLoop and m_nModalResult: EndDialog stores
 * the result and clears the flag, and the loop then destroys the window.
 */
#include "kxdialog.h"
#include "kxapp.h"

INT_PTR CALLBACK KxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM lParam)
{
    if (message != WM_INITDIALOG)
        return FALSE;  // everything else: the message map, then dialog defaults
    CDialog* pDlg = reinterpret_cast<CDialog*>(lParam);
    // Binding fails when the object already holds a window; the TRUE returned then still lets the
    // system set the default focus.
    if (!pDlg->Bind(hWnd))
        return TRUE;
    return pDlg->OnInitDialog();
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    if (rControl.m_hWnd)
        return;
    rControl.SubclassWindow(::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, nIDC));
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate),
                                                       m_pParentWnd(pParentWnd) {}

CDialog::~CDialog()
{
    // A dialog destroyed as an object takes its window with it.
    if (m_hWnd)
        ::DestroyWindow(m_hWnd);
}

HWND CDialog::CreateFromTemplate(HWND hParent)
{
    return ::CreateDialogParamW(AfxGetResourceHandle(), MAKEINTRESOURCEW(m_nIDTemplate), hParent, KxDlgProc,
                                reinterpret_cast<LPARAM>(this));
}

BOOL CDialog::Create(HWND hParent)
{
    return CreateFromTemplate(hParent) != nullptr;
}

bool CDialog::PreTranslateForLoop(MSG* pMsg)
{
    bool bReachedDialog = false;
    // Walks up from the target window, asking each bound object in turn, and stops once the dialog
    // itself has been asked.
    for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
        CWnd* pWnd = FromHandlePermanent(h);
        if (pWnd && pWnd->PreTranslateMessage(pMsg))
            return true;
        if (h == m_hWnd) {
            bReachedDialog = true;
            break;
        }
    }
    // A message aimed at a window outside the dialog, or at no window, still reaches the dialog
    // here.
    return !bReachedDialog && PreTranslateMessage(pMsg);
}

INT_PTR CDialog::DoModal()
{
    HWND hParent = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    // A parent that was disabled beforehand stays disabled afterwards.
    bool bParentEnabled = hParent && ::IsWindowEnabled(hParent);
    if (bParentEnabled)
        ::EnableWindow(hParent, FALSE);
    m_nModalResult = -1;
    m_bInModalLoop = true;
    if (!CreateFromTemplate(hParent))
        m_bInModalLoop = false;
    MSG msg;
    // m_hWnd turns null when the window is destroyed some other way (Unbind at WM_NCDESTROY), and
    // that also ends the loop.
    while (m_bInModalLoop && m_hWnd) {
        BOOL bGot = ::GetMessageW(&msg, nullptr, 0, 0);
        if (bGot == 0) {  // WM_QUIT: hand it on to an outer loop
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            m_nModalResult = -1;
            break;
        }
        if (bGot == -1)
            break;
        if (!PreTranslateForLoop(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    m_bInModalLoop = false;
    // Enabling the parent before destroying the dialog lets activation return to it rather than to
    // another application's window.
    if (bParentEnabled)
        ::EnableWindow(hParent, TRUE);
    if (m_hWnd) {
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        ::DestroyWindow(m_hWnd);
    }
    if (hParent)
        ::SetActiveWindow(hParent);
    return m_nModalResult;
}

void CDialog::EndDialog(int nResult)
{
    m_nModalResult = nResult;
    if (m_bInModalLoop) {
        m_bInModalLoop = false;
        ::PostMessageW(m_hWnd, WM_NULL, 0, 0);  // wakes the loop if it waits
    } else if (m_hWnd) {
        ::DestroyWindow(m_hWnd);
    }
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    // Only keyboard messages go to IsDialogMessageW; all others are dispatched normally.
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST || !m_hWnd)
        return FALSE;
    return ::IsDialogMessageW(m_hWnd, pMsg);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM)
{
    // Other notification codes carrying these IDs go to default processing.
    if (HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK: OnOK(); return TRUE;
    case IDCANCEL: OnCancel(); return TRUE;
    default: return FALSE;
    }
}
