/*
 * Turns a subclassed edit control into a flat box. OnNcCalcSize sizes the client area to one text
 * line plus padding, centred in the window, and OnNcPaint fills the space around it in the
 * background colour. DrawFlatBorder then draws a DPI-scaled frame in the hover or the normal
 * colours. Font changes call RecalcFrame so the non-client size is asked for again, and the mouse
 * and focus handlers redraw the frame as hover tracking and focus change.
 */
#include "editflat.h"
#include "dpiscale.h"

CEditFlat::CEditFlat()
{
    for (int i = 0; i < 4; ++i) {
        m_crBorderHot[i] = RGB(86, 157, 229);
        m_crBorderNormal[i] = RGB(160, 160, 160);
    }
    m_brBack.CreateSolidBrush(m_crBack);
}

void CEditFlat::RecalcFrame()
{
    // SWP_FRAMECHANGED without moving or sizing makes the system send WM_NCCALCSIZE again, so the
    // client area follows the current font.
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

void CEditFlat::PreSubclassWindow()
{
    CEdit::PreSubclassWindow();
    if (!(GetStyle() & ES_MULTILINE))
        RecalcFrame();
}

void CEditFlat::SetFontHeight(int nHeight)
{
    LOGFONTW lf{};
    HFONT hCurrent = GetFont();
    ::GetObjectW(hCurrent ? static_cast<HGDIOBJ>(hCurrent) : ::GetStockObject(SYSTEM_FONT), sizeof(lf), &lf);
    if (nHeight != 0)
        lf.lfHeight = nHeight;
    lf.lfWeight = 100;
    // The old font stays alive until the box has been given the new one.
    HGDIOBJ hOld = m_font.Detach();
    m_font.CreateFontIndirect(&lf);
    SetFont(m_font, TRUE);
    if (hOld)
        ::DeleteObject(hOld);
    // The line height has changed, so the client area is recomputed.
    RecalcFrame();
    InvalidateRect(nullptr, FALSE);
}

void CEditFlat::SetFlatColors(COLORREF crBack, COLORREF crBorder)
{
    m_crBack = crBack;
    if (m_brBack.GetSafeHandle())
        m_brBack.CreateSolidBrush(crBack);
    for (int i = 0; i < 4; ++i)
        m_crBorderHot[i] = m_crBorderNormal[i] = crBorder;
    InvalidateRect(nullptr, FALSE);
}

void CEditFlat::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* pParams)
{
    if (bCalcValidRects) {
        // The line height is measured in the box's own font, on a tall letter and a descending
        // one.
        HDC hDC = ::GetDC(m_hWnd);
        HGDIOBJ hOld = ::SelectObject(hDC, GetFont());
        RECT rcText = {0, 0, 0, 0};
        ::DrawTextW(hDC, L"Ky", 2, &rcText, DT_CALCRECT);
        ::SelectObject(hDC, hOld);
        ::ReleaseDC(m_hWnd, hDC);
        // At 96 DPI, a 16-pixel line gives h = 16 + 4 = 20. A window 30 pixels tall then gets a
        // client rectangle from top + 5 to top + 25, before the default handling takes off the
        // system border.
        int h = (rcText.bottom - rcText.top) + KxScale(4, KxWindowDpi(m_hWnd));
        RECT& rc = pParams->rgrc[0];
        int nTop = rc.top + (rc.bottom - rc.top - h) / 2;
        rc.top = nTop;
        rc.bottom = nTop + h;
        Default();
        // The system border is one pixel at any DPI; a wider flat frame
        // keeps the text area off its inner lines.
        int nExtra = BorderWidth() - 1;
        ::InflateRect(&pParams->rgrc[0], -nExtra, 0);
        return;
    }
    Default();
}

void CEditFlat::OnNcPaint()
{
    RECT rcWnd, rcClient;
    GetWindowRect(&rcWnd);
    GetClientRect(&rcClient);
    ClientToScreen(&rcClient);
    int W = rcWnd.right - rcWnd.left, H = rcWnd.bottom - rcWnd.top;
    int cxClient = rcClient.right - rcClient.left;
    int b = BorderWidth();
    {
        CWindowDC dc(this);
        // Window DC coordinates start at the window's corner. These fills paint the strips above,
        // below and right of the client area in the background colour, so the centred text line
        // sits on it.
        dc.FillSolidRect({0, b, cxClient, rcClient.top - rcWnd.top + b}, m_crBack);
        dc.FillSolidRect({0, rcClient.bottom - rcWnd.top - b, cxClient, H - b}, m_crBack);
        dc.FillSolidRect({rcClient.right - rcWnd.left - 2 * b, b, W - b, H - b}, m_crBack);
        int nSaved = dc.SaveDC();
        RECT rcRing = {b, b, W - b, H - b};
        // b one-pixel rings just inside the frame are painted in the background colour.
        for (int i = 0; i < b; ++i) {
            dc.FrameRect(rcRing, m_brBack);
            InflateRect(&rcRing, -1, -1);
        }
        dc.RestoreDC(nSaved);
    }
    DrawFlatBorder();
}

void CEditFlat::DrawFlatBorder()
{
    if (!m_hWnd)
        return;
    RECT rcWnd;
    GetWindowRect(&rcWnd);
    int W = rcWnd.right - rcWnd.left, H = rcWnd.bottom - rcWnd.top;
    CWindowDC dc(this);
    // The hover colours show while the mouse is tracked, whether or not the box has focus.
    const COLORREF* pColors = m_bTracking ? m_crBorderHot : m_crBorderNormal;
    // One line per pixel of the border's width, from the edge inwards.
    for (int k = 0; k < BorderWidth(); ++k) {
        // Sides in the order left, top, right, bottom: from and to points.
        const POINT lines[4][2] = {
            {{k, 0}, {k, H}},
            {{-1, k}, {W + 1, k}},
            {{W - 1 - k, 1}, {W - 1 - k, H - 1}},
            {{-1, H - 1 - k}, {W + 1, H - 1 - k}},
        };
        // One pen per line. LineTo leaves out its end point, which is why the top and bottom lines
        // run from -1 to W + 1.
        for (int i = 0; i < 4; ++i) {
            CPen pen(PS_SOLID, 1, pColors[i]);
            HGDIOBJ hOld = dc.SelectObject(pen);
            dc.MoveTo(lines[i][0].x, lines[i][0].y);
            dc.LineTo(lines[i][1].x, lines[i][1].y);
            dc.SelectObject(hOld);
        }
    }
}

int CEditFlat::BorderWidth() const
{
    // At 144 DPI, MulDiv(1, 144, 96) = 1.5 rounds to 2, so the frame is two pixels wide.
    return KxScale(1, KxWindowDpi(m_hWnd));
}

LRESULT CEditFlat::OnNcHitTest(POINT point)
{
    RECT rcWnd;
    GetWindowRect(&rcWnd);
    // Every point of the window, the frame and margins included, reports HTCLIENT, so clicks there
    // reach the edit's text handling.
    if (::PtInRect(&rcWnd, point))
        return HTCLIENT;
    return Default();
}

void CEditFlat::OnMouseMove(UINT, POINT)
{
    Default();
    if (m_bTracking)
        return;
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
    // Leave tracking is asked for once per entry; the frame and text are redrawn only when
    // tracking starts.
    m_bTracking = ::TrackMouseEvent(&tme);
    if (m_bTracking) {
        DrawFlatBorder();
        InvalidateRect(nullptr, FALSE);
    }
}

void CEditFlat::OnMouseLeave()
{
    Default();
    m_bTracking = FALSE;
    DrawFlatBorder();
}

void CEditFlat::OnSetFocus(HWND hOldWnd)
{
    CEdit::OnSetFocus(hOldWnd);
    DrawFlatBorder();
}

void CEditFlat::OnKillFocus(HWND)
{
    Default();
    DrawFlatBorder();
}

HBRUSH CEditFlat::CtlColor(HDC hDC, UINT)
{
    ::SetBkColor(hDC, m_crBack);
    ::SetBkMode(hDC, TRANSPARENT);
    ::SetTextColor(hDC, m_crText);
    // The returned brush paints the edit's background in m_crBack.
    return m_brBack;
}

BOOL CEditFlat::OnEraseBkgnd(HDC)
{
    return TRUE;
}

void CEditFlat::OnMove(int, int) {}

void CEditFlat::OnSysColorChange() {}
