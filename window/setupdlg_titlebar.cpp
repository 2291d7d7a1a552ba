// The dialog plays its own caption: the windowless title buttons follow the
// mouse, click through WM_TITLEBUTTON (handled with the dialog's other
// commands in setupdlg_window.cpp), and the rest of the surface drags the
// window.
#include "setupdlg.h"
#include <commctrl.h>

void CTarnuVelmoInDlg::OnLButtonDown(UINT nFlags, POINT point)
{
    CDUIButton* pHit = nullptr;
    for (CDUIButton& btn : m_btnTitle) {
        if (PtInRect(&btn.m_rect, point)) {
            pHit = &btn;
            break;
        }
    }
    if (pHit) {
        if (!pHit->m_bDisabled)
            pHit->m_bPressed = TRUE;
        InvalidateRect(&pHit->m_rect, TRUE);
    } else {
        // Let the system move the window as if the press were on a caption.
        PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
    }
    CDialogEx::OnLButtonDown(nFlags, point);
}

void CTarnuVelmoInDlg::OnMouseMove(UINT nFlags, POINT point)
{
    if (!m_bTracking) {
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 10};
        m_bTracking = _TrackMouseEvent(&tme);
    }
    for (CDUIButton& btn : m_btnTitle) {
        if (!btn.m_bDisabled) {
            if (PtInRect(&btn.m_rect, point)) {
                btn.m_bHover = TRUE;
            } else {
                btn.m_bHover = FALSE;
                btn.m_bPressed = FALSE;
            }
        }
        InvalidateRect(&btn.m_rect, TRUE);
    }
    CDialogEx::OnMouseMove(nFlags, point);
}

void CTarnuVelmoInDlg::OnMouseLeave()
{
    m_bTracking = FALSE;
    for (CDUIButton& btn : m_btnTitle) {
        if (!btn.m_bDisabled) {
            btn.m_bPressed = FALSE;
            btn.m_bHover = FALSE;
        }
        InvalidateRect(&btn.m_rect, TRUE);
    }
    CDialogEx::OnMouseLeave();
}

void CTarnuVelmoInDlg::OnLButtonUp(UINT nFlags, POINT point)
{
    for (CDUIButton& btn : m_btnTitle) {
        if (!btn.m_bShown || !PtInRect(&btn.m_rect, point))
            continue;
        // A release over a button that was not pressed does not click.
        if (!btn.m_bDisabled && btn.m_bPressed) {
            btn.m_bPressed = FALSE;
            btn.m_bHover = FALSE;
            RECT rcOwner;
            ::GetWindowRect(btn.m_hOwner, &rcOwner);
            ::PostMessageW(btn.m_hOwner, WM_TITLEBUTTON, btn.m_nCmdId,
                           MAKELPARAM(btn.m_rect.right + rcOwner.left, btn.m_rect.bottom + rcOwner.top + 1));
        }
        InvalidateRect(&btn.m_rect, TRUE);
        break;
    }
    CDialogEx::OnLButtonUp(nFlags, point);
}
