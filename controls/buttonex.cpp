/*
 * Draws a subclassed system button entirely itself. Setters store colours, font and corner shape
 * and repaint. BuildRegions turns the client rectangle into one clip region the class keeps and
 * one region handed to the window. OnPaint fills the face, centres the caption and frames the kept
 * region. The mouse handlers keep m_bTracking, m_bPressed and m_nHotPart, which OnPaint turns into
 * the face colour; ResetMouseState clears them on cancel mode, focus loss, deactivation and enable
 * changes.
 */
#include "buttonex.h"
#include <string>
#include "drawhelpers.h"
#include "kxmemdc.h"

namespace {
const COLORREF kDisabledCaption = RGB(160, 160, 160);
}

void CButtonEx::SetTextFont(int nWeight, int nSizeIncrease)
{
    m_nFontWeight = nWeight;
    m_nFontSizeIncrease = nSizeIncrease;
    // Called directly with zeros so a font change redoes the regions and caption rectangle the
    // same way a resize does.
    OnSize(0, 0, 0);
    Redraw();
}

void CButtonEx::SetBackColor(COLORREF cr)
{
    m_crBack = cr;
    Redraw();
}

void CButtonEx::SetCaptionColor(COLORREF cr)
{
    m_crCaption = cr;
    Redraw();
}

void CButtonEx::SetRoundCorners(int nWidth, int nHeight)
{
    m_nCornerWidth = nWidth;
    m_nCornerHeight = nHeight;
    BuildRegions();
}

void CButtonEx::SetBorder(BOOL bOn, COLORREF crColor, int nWidth)
{
    // Returns early when nothing changes, so repeated calls don't remake the brush and regions or
    // repaint.
    if (bOn == m_bBorder && crColor == m_crBorder && nWidth == m_nBorderWidth)
        return;
    m_bBorder = bOn;
    m_crBorder = crColor;
    m_nBorderWidth = nWidth;
    m_brBorder.CreateSolidBrush(crColor);
    BuildRegions();
    Redraw();
}

void CButtonEx::BuildRegions()
{
    // Deleted first so that a button without a window keeps no old shape; BuildRegions makes a new
    // one on the next OnSize.
    m_rgnPaint.DeleteObject();
    if (!m_hWnd)
        return;
    RECT rc;
    GetClientRect(&rc);
    // Right and bottom get one extra pixel because the region leaves out its last column and row.
    // Two regions are needed because SetWindowRgn gives m_hRgnWindow to the system, while
    // m_rgnPaint stays for clipping and the border.
    m_rgnPaint.CreateRoundRectRgn(rc.left, rc.top, rc.right + 1, rc.bottom + 1, m_nCornerWidth, m_nCornerHeight);
    m_hRgnWindow =
        ::CreateRoundRectRgn(rc.left, rc.top, rc.right + 1, rc.bottom + 1, m_nCornerWidth, m_nCornerHeight);
    ::SetWindowRgn(m_hWnd, m_hRgnWindow, TRUE);
    Redraw();
}

void CButtonEx::OnSize(UINT, int, int)
{
    Default();
    if (!m_hWnd)
        return;
    BuildRegions();
    // The caption is centred in the whole client area.
    GetClientRect(&m_rcCaption);
}

void CButtonEx::PreSubclassWindow()
{
    // BS_OWNERDRAW stops the system painting the face, so OnPaint alone decides every pixel.
    ModifyStyle(0, BS_OWNERDRAW, 0);
    CButton::PreSubclassWindow();
    // The dialog item may not have its final size yet: lay out once attached.
    PostMessage(WM_SIZE, 0, 0);
}

BOOL CButtonEx::PreTranslateMessage(MSG* pMsg)
{
    return CButton::PreTranslateMessage(pMsg);
}

LRESULT CButtonEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The system's own text update would not repaint this face, so the new caption is pushed onto
    // the next WM_PAINT.
    if (message == WM_SETTEXT) {
        CButton::WindowProc(message, wParam, lParam);
        Redraw();
        return TRUE;
    }
    return CButton::WindowProc(message, wParam, lParam);
}

void CButtonEx::DrawItem(DRAWITEMSTRUCT*)
{
    // All drawing happens on WM_PAINT.
}

int CButtonEx::HitTestPart() const
{
    POINT pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    RECT rc;
    GetClientRect(&rc);
    return ::PtInRect(&rc, pt) ? 0 : -1;
}

void CButtonEx::ResetMouseState()
{
    // Repaints only if tracking or pressed was set, so repeated resets cost nothing.
    BOOL bWasActive = m_bTracking || m_bPressed;
    m_bTracking = FALSE;
    m_bPressed = FALSE;
    m_nHotPart = -1;
    if (bWasActive)
        Redraw();
}

std::wstring CButtonEx::Caption() const
{
    // One extra character for the terminator GetWindowText writes; the string is then cut to the
    // count it reports, so an empty caption gives an empty string.
    std::wstring strText(static_cast<size_t>(GetWindowTextLength()) + 1, L'\0');
    strText.resize(static_cast<size_t>(GetWindowText(&strText[0], static_cast<int>(strText.size()))));
    return strText;
}

SIZE CButtonEx::CaptionExtent() const
{
    HDC hDC = ::GetDC(m_hWnd);
    RECT rc = {0, 0, 0, 0};
    DrawTextInFont(m_crCaption, Caption().c_str(), hDC, &rc, m_nFontWeight, m_nFontSizeIncrease,
                   DT_CALCRECT | DT_SINGLELINE);
    ::ReleaseDC(m_hWnd, hDC);
    return {rc.right - rc.left, rc.bottom - rc.top};
}

void CButtonEx::OnPaint()
{
    RECT rc;
    GetClientRect(&rc);
    CPaintDC dc(this);
    dc.SetStretchBltMode(HALFTONE);
    dc.SetBkMode(TRANSPARENT);
    dc.SelectClipRgn(m_rgnPaint);

    CKxMemDC memDC(dc, rc);
    memDC.SetBkMode(TRANSPARENT);
    memDC.SetStretchBltMode(HALFTONE);

    COLORREF crFace, crCaption;
    // A disabled button keeps the plain face and greys only the caption. With the default face
    // RGB(255, 139, 49), pressed mixes 80% with black to RGB(204, 111, 39), and hover mixes 60%
    // with white to RGB(255, 185, 131).
    if (!IsWindowEnabled()) {
        crFace = m_crBack;
        crCaption = kDisabledCaption;
    } else {
        crCaption = m_crCaption;
        if (m_bPressed)
            crFace = MixColor(m_crBack, RGB(0, 0, 0), 80);
        else if (m_bTracking)
            crFace = MixColor(m_crBack, RGB(255, 255, 255), 60);
        else
            crFace = m_crBack;
    }
    // The pressed or hover colour shows only while the cursor is inside (hot part 0); dragging out
    // with the button held shows the plain face.
    memDC.FillSolidRect(rc, m_nHotPart == 0 ? crFace : m_crBack);

    RECT rcCaption = m_rcCaption;
    DrawTextInFont(crCaption, Caption().c_str(), memDC, &rcCaption, m_nFontWeight, m_nFontSizeIncrease,
                   DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_WORD_ELLIPSIS);

    if (m_bBorder)
        memDC.FrameRgn(m_rgnPaint, m_brBorder, m_nBorderWidth, m_nBorderWidth);
}

BOOL CButtonEx::OnEraseBkgnd(HDC)
{
    return TRUE;
}

void CButtonEx::OnMouseMove(UINT, POINT)
{
    // The first move only asks for WM_MOUSELEAVE. Tracking is marked only if that request
    // succeeds, so a failed request is tried again on the next move.
    if (!m_bTracking) {
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
        m_bTracking = ::TrackMouseEvent(&tme);
        if (m_bTracking) {
            m_nHotPart = HitTestPart();
            Redraw();
        }
        return;
    }
    // While pressed, the hot part stays as it was set at the press.
    if (m_bPressed)
        return;
    int nPart = HitTestPart();
    if (nPart != m_nHotPart) {
        m_nHotPart = nPart;
        Redraw();
    }
}

void CButtonEx::OnMouseLeave()
{
    m_bTracking = FALSE;
    m_nHotPart = -1;
    Redraw();
}

void CButtonEx::OnLButtonDown(UINT, POINT)
{
    Default();
    m_bPressed = TRUE;
    m_nHotPart = HitTestPart();
    Redraw();
}

void CButtonEx::OnLButtonUp(UINT, POINT)
{
    m_bPressed = FALSE;
    Redraw();
    // The system button gets the release, and with it its click, only when both the press and the
    // release were inside; otherwise only the capture the press took is let go.
    if (HitTestPart() == 0 && m_nHotPart == 0)
        Default();
    else if (GetCapture() == m_hWnd)
        ReleaseCapture();
}

void CButtonEx::OnCancelMode()
{
    Default();
    ResetMouseState();
}

void CButtonEx::OnKillFocus(HWND)
{
    Default();
    ResetMouseState();
}

void CButtonEx::OnActivate(UINT nState, HWND, BOOL)
{
    Default();
    if (nState == WA_INACTIVE)
        ResetMouseState();
}

void CButtonEx::OnEnable(BOOL)
{
    Default();
    ResetMouseState();
    Redraw();
}

HBRUSH CButtonEx::CtlColor(HDC hDC, UINT)
{
    ::SetBkMode(hDC, TRANSPARENT);
    // The null brush paints no background, since OnPaint covers the client area itself.
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}
