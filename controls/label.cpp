/*
 * Draws a static control itself from its own LOGFONT and colours. Each chainable setter changes
 * state, rebuilds the font from m_lf where it touched it, and calls RefreshLabel to repaint the
 * label and the parent area under it. OnPaint fills a solid or gradient background unless
 * see-through, then draws the text straight, rotated or embossed. A 500 ms timer flips
 * m_bFlashPhase for blinking. In link mode, a press and release inside the label either notifies
 * the parent or opens a target through the shell.
 */
#include "label.h"
#include <shellapi.h>
#include <cwchar>
#include <cstdlib>
#include "drawhelpers.h"

CLabel::CLabel()
    : m_crText(::GetSysColor(COLOR_WINDOWTEXT)),
      m_hbrDefault(::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE)))
{
}

CLabel::~CLabel()
{
    ::DeleteObject(m_hbrDefault);
    if (m_hbrBack)
        ::DeleteObject(m_hbrBack);
}

void CLabel::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    // The font starts as the system message font; every later font setter edits m_lf and rebuilds
    // from it.
    GetMessageLogFont(&m_lf);
    RebuildFont();
}

void CLabel::RebuildFont()
{
    m_font.CreateFontIndirect(&m_lf);
}

CLabel& CLabel::SetBackFill(COLORREF crColor, COLORREF crEnd, BOOL bGradient)
{
    m_crBack = crColor;
    m_crBackEnd = crEnd;
    m_bGradient = bGradient;
    if (m_hbrBack)
        ::DeleteObject(m_hbrBack);
    // A gradient has no brush, because OnPaint draws it band by band instead.
    m_hbrBack = bGradient ? nullptr : ::CreateSolidBrush(crColor);
    RefreshLabel();
    return *this;
}

CLabel& CLabel::SetInkColor(COLORREF crColor)
{
    m_crText = crColor;
    RefreshLabel();
    return *this;
}

CLabel& CLabel::SetLabelText(LPCWSTR pszText)
{
    if (IsWindow()) {
        SetWindowText(pszText);
        RefreshLabel();
    }
    return *this;
}

CLabel& CLabel::SetBoldFace(BOOL bBold)
{
    m_lf.lfWeight = bBold ? FW_BOLD : FW_NORMAL;
    RebuildFont();
    RefreshLabel();
    return *this;
}

CLabel& CLabel::SetTypeface(LPCWSTR pszFaceName, BYTE nCharSet)
{
    // A name of LF_FACESIZE characters or more would not fit with its terminator, so the call
    // changes nothing.
    if (std::wcslen(pszFaceName) >= LF_FACESIZE)
        return *this;
    m_lf.lfCharSet = nCharSet;
    std::wcscpy(m_lf.lfFaceName, pszFaceName);
    RebuildFont();
    RefreshLabel();
    return *this;
}

CLabel& CLabel::SetUnderlined(BOOL bOn)
{
    m_lf.lfUnderline = static_cast<BYTE>(bOn);
    RebuildFont();
    RefreshLabel();
    return *this;
}

CLabel& CLabel::SetSlanted(BOOL bOn)
{
    m_lf.lfItalic = static_cast<BYTE>(bOn);
    RebuildFont();
    RefreshLabel();
    return *this;
}

CLabel& CLabel::SetPointHeight(int nPoints)
{
    HDC hScreen = ::GetDC(nullptr);
    int nLogPixelsY = ::GetDeviceCaps(hScreen, LOGPIXELSY);
    ::ReleaseDC(nullptr, hScreen);
    // Points to pixels: 10 points at 96 DPI is MulDiv(100, 96, 720) = 13, stored as -13 so it is
    // taken as the character height.
    m_lf.lfHeight = -std::abs(::MulDiv(nPoints * 10, nLogPixelsY, 720));
    m_lf.lfWidth = 0;
    RebuildFont();
    RefreshLabel();
    return *this;
}

CLabel& CLabel::SetStaticEdge(BOOL bOn)
{
    ModifyStyleEx(bOn ? 0 : WS_EX_STATICEDGE, bOn ? WS_EX_STATICEDGE : 0, SWP_FRAMECHANGED);
    return *this;
}

CLabel& CLabel::SetThinBorder(BOOL bOn)
{
    ModifyStyle(bOn ? 0 : WS_BORDER, bOn ? WS_BORDER : 0, SWP_FRAMECHANGED);
    return *this;
}

CLabel& CLabel::SetSeeThrough(BOOL bOn)
{
    m_bSeeThrough = bOn;
    ModifyStyleEx(0, WS_EX_TRANSPARENT);
    RefreshLabel();
    return *this;
}

void CLabel::StartFlash(int nMode)
{
    // Each start begins in the same phase; the timer then flips m_bFlashPhase every 500 ms.
    m_bFlashPhase = FALSE;
    m_bFlashTimer = TRUE;
    SetTimer(kFlashTimer, 500);
    m_nFlashMode = nMode;
}

CLabel& CLabel::SetBlinkText(BOOL bOn)
{
    // Any running timer is stopped first, so switching between text and background blinking keeps
    // a single timer.
    if (m_bFlashTimer)
        KillTimer(kFlashTimer);
    if (bOn)
        StartFlash(1);
    else
        m_nFlashMode = 0;
    return *this;
}

CLabel& CLabel::SetBlinkBack(BOOL bOn)
{
    if (m_bFlashTimer)
        KillTimer(kFlashTimer);
    if (bOn)
        StartFlash(2);
    return *this;
}

void CLabel::SetLinkMode(int nMode, BOOL bNotify)
{
    m_nLinkMode = nMode;
    m_bNotify = bNotify;
    // SS_NOTIFY lets the static control receive the clicks that the link handlers use.
    if (m_nLinkMode != 0)
        ModifyStyle(0, SS_NOTIFY);
    else
        ModifyStyle(SS_NOTIFY, 0);
}

CLabel& CLabel::SetUrlMode(BOOL bOn, BOOL bNotify)
{
    SetLinkMode(bOn ? 1 : 0, bNotify);
    return *this;
}

CLabel& CLabel::SetLabelCursor(HCURSOR hCursor)
{
    m_hCursor = hCursor;
    return *this;
}

CLabel& CLabel::SetEmboss(BOOL bOn, int nDirection)
{
    m_bEmboss = bOn;
    m_nEmbossDirection = nDirection;
    RefreshLabel();
    return *this;
}

CLabel& CLabel::SetTextAngle(int nDegrees, BOOL bRotate)
{
    // Both are in tenths of a degree: 90 gives 900.
    m_lf.lfEscapement = m_lf.lfOrientation = nDegrees * 10;
    m_bRotate = bRotate;
    RebuildFont();
    RefreshLabel();
    return *this;
}

CLabel& CLabel::SetEmbossColor(COLORREF crColor)
{
    m_crEmboss = crColor;
    RefreshLabel();
    return *this;
}

CLabel& CLabel::SetWholeFont(LOGFONTW lf)
{
    m_lf = lf;
    RebuildFont();
    RefreshLabel();
    return *this;
}

CLabel& CLabel::SetMailMode(BOOL bOn, BOOL bNotify)
{
    SetLinkMode(bOn ? 2 : 0, bNotify);
    return *this;
}

CLabel& CLabel::SetUrlTarget(LPCWSTR pszTarget)
{
    m_strTarget = pszTarget ? pszTarget : L"";
    return *this;
}

void CLabel::RefreshLabel()
{
    if (!IsWindow())
        return;
    RECT rc;
    GetWindowRect(&rc);
    HWND hParent = GetParent();
    // The parent area under the label is invalidated too, so a see-through label is drawn over
    // fresh parent background. MapWindowPoints turns the screen rectangle into the parent's client
    // coordinates.
    if (hParent) {
        ::MapWindowPoints(nullptr, hParent, reinterpret_cast<POINT*>(&rc), 2);
        ::InvalidateRect(hParent, &rc, TRUE);
    }
    InvalidateRect(nullptr, TRUE);
}

void CLabel::FillGradient(HDC hDC, const RECT& rc, COLORREF crStart, COLORREF crEnd)
{
    int nWidth = rc.right - rc.left;
    if (nWidth <= 0)
        return;
    // At most 100 bands. A label 250 pixels wide gives 100 bands of 2 pixels, with the last band
    // stretched from x 198 to 250. Red going from 0 to 255 steps by 65280 / 100 = 652 per band, so
    // band 99 gets 99 * 652 / 256 = 252.
    int nBands = nWidth < 100 ? nWidth : 100;
    int nDivisor = nBands > 1 ? nBands : 1;
    // Channels in fixed point with 8 fraction bits.
    int r = GetRValue(crStart) * 256, g = GetGValue(crStart) * 256, b = GetBValue(crStart) * 256;
    int dr = ((GetRValue(crEnd) - GetRValue(crStart)) * 256) / nDivisor;
    int dg = ((GetGValue(crEnd) - GetGValue(crStart)) * 256) / nDivisor;
    int db = ((GetBValue(crEnd) - GetBValue(crStart)) * 256) / nDivisor;
    int nBandWidth = nWidth / nDivisor;
    ::SelectObject(hDC, ::GetStockObject(NULL_PEN));
    int x0 = rc.left;
    for (int i = 0; i < nBands; ++i) {
        int x1 = (i == nBands - 1) ? rc.right : x0 + nBandWidth;
        HBRUSH hBrush = ::CreateSolidBrush(RGB(r / 256, g / 256, b / 256));
        HGDIOBJ hOld = ::SelectObject(hDC, hBrush);
        // With the null pen Rectangle leaves out the right column and the bottom
        // row of its box: both are given one extra pixel so the band covers
        // x0..x1 and the label's full height.
        ::Rectangle(hDC, x0, rc.top, x1 + 1, rc.bottom + 1);
        ::SelectObject(hDC, hOld);
        ::DeleteObject(hBrush);
        r += dr;
        g += dg;
        b += db;
        x0 = x1;
    }
}

UINT CLabel::TextFormat(DWORD dwStyle, const std::wstring& strText)
{
    UINT nFormat;
    switch (dwStyle & SS_TYPEMASK) {
    case SS_CENTER: nFormat = DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: nFormat = DT_RIGHT | DT_WORDBREAK; break;
    case SS_LEFTNOWORDWRAP: nFormat = DT_LEFT; break;
    default: nFormat = DT_LEFT | DT_WORDBREAK; break;
    }
    // Tabs are expanded only when the text contains one.
    if (!strText.empty() && strText.find(L'\t') != std::wstring::npos)
        nFormat |= DT_EXPANDTABS;
    // SS_CENTERIMAGE replaces the whole format, tab expansion included. The text is centred on one
    // line, vertically too, unless it holds a CRLF; then it is only centred horizontally.
    if (dwStyle & SS_CENTERIMAGE) {
        nFormat = strText.find(L"\r\n") != std::wstring::npos ? DT_CENTER
                                                              : DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    }
    return nFormat;
}

std::wstring CLabel::WindowText() const
{
    // One extra character for GetWindowText's terminator, then cut to the copied count.
    std::wstring str(static_cast<size_t>(GetWindowTextLength()) + 1, L'\0');
    str.resize(static_cast<size_t>(GetWindowText(&str[0], static_cast<int>(str.size()))));
    return str;
}

SIZE CLabel::TextExtent() const
{
    std::wstring strText = WindowText();
    HDC hDC = ::GetDC(m_hWnd);
    HGDIOBJ hOld = ::SelectObject(hDC, m_font);
    // Measured on one line with tabs expanded, in the label's own font.
    RECT rc = {0, 0, 0, 0};
    ::DrawTextW(hDC, strText.c_str(), static_cast<int>(strText.size()), &rc,
                DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(m_hWnd, hDC);
    return {rc.right - rc.left, rc.bottom - rc.top};
}

void CLabel::OnPaint()
{
    CPaintDC dc(this);
    RECT rc;
    GetClientRect(&rc);
    std::wstring strText = WindowText();
    int cx = rc.right - rc.left, cy = rc.bottom - rc.top;

    HDC hTarget = dc;
    HDC hMemDC = nullptr;
    HBITMAP hBitmap = nullptr;
    HGDIOBJ hOldBitmap = nullptr;
    // An opaque label is drawn into a memory bitmap and copied in one BitBlt. A see-through label
    // draws straight onto the window, over what the parent painted.
    if (!m_bSeeThrough) {
        hMemDC = ::CreateCompatibleDC(dc);
        hBitmap = ::CreateCompatibleBitmap(dc, cx, cy);
        hOldBitmap = ::SelectObject(hMemDC, hBitmap);
        hTarget = hMemDC;
    }
    int nOldMode = ::SetBkMode(hTarget, TRANSPARENT);
    COLORREF crOldText = ::SetTextColor(hTarget, m_crText);
    HGDIOBJ hOldFont = ::SelectObject(hTarget, m_font);

    if (!m_bSeeThrough) {
        if (m_bGradient)
            FillGradient(hTarget, rc, m_crBack, m_crBackEnd);
        else
            ::FillRect(hTarget, &rc, m_hbrBack ? m_hbrBack : m_hbrDefault);
    }
    // Text blinking: in the off phase, the text takes the solid brush's colour, or black when
    // there is none, so against a solid fill it disappears.
    if (!m_bFlashPhase && m_nFlashMode == 1) {
        LOGBRUSH lb{};
        if (m_hbrBack)
            ::GetObjectW(m_hbrBack, sizeof(lb), &lb);
        ::SetTextColor(hTarget, m_hbrBack ? lb.lbColor : RGB(0, 0, 0));
    }

    UINT nFormat = TextFormat(GetStyle(), strText);
    int nLength = static_cast<int>(strText.size());
    // Rotated text is drawn on its baseline from the client centre by moving the viewport origin
    // there. It ignores the style's alignment, the press offset and embossing.
    if (m_bRotate) {
        UINT nOldAlign = ::SetTextAlign(hTarget, TA_BASELINE);
        POINT ptOrg;
        ::GetViewportOrgEx(hTarget, &ptOrg);
        ::SetViewportOrgEx(hTarget, cx / 2, cy / 2, nullptr);
        ::TextOutW(hTarget, 0, 0, strText.c_str(), nLength);
        ::SetViewportOrgEx(hTarget, ptOrg.x, ptOrg.y, nullptr);
        ::SetTextAlign(hTarget, nOldAlign);
    } else {
        RECT rcText = rc;
        // A pressed link is drawn one pixel down and to the right.
        if (m_bLinkPressed)
            ::OffsetRect(&rcText, 1, 1);
        ::DrawTextW(hTarget, strText.c_str(), nLength, &rcText, nFormat);
        if (m_bEmboss) {
            ::SetTextColor(hTarget, m_crEmboss);
            // The emboss copy is drawn over the first text in m_crEmboss, shifted -1 or +1 on both
            // axes.
            int d = m_nEmbossDirection == 0 ? -1 : 1;
            ::OffsetRect(&rcText, d, d);
            ::DrawTextW(hTarget, strText.c_str(), nLength, &rcText, nFormat);
        }
    }

    ::SetBkMode(hTarget, nOldMode);
    ::SelectObject(hTarget, hOldFont);
    ::SetTextColor(hTarget, crOldText);
    if (!m_bSeeThrough) {
        ::BitBlt(dc, 0, 0, cx, cy, hMemDC, 0, 0, SRCCOPY);
        ::SelectObject(hMemDC, hOldBitmap);
        ::DeleteDC(hMemDC);
        ::DeleteObject(hBitmap);
    }
}

BOOL CLabel::OnEraseBkgnd(HDC)
{
    return TRUE;
}

void CLabel::OnTimer(UINT_PTR)
{
    // Each tick flips the phase and repaints.
    m_bFlashPhase = !m_bFlashPhase;
    RefreshLabel();
    Default();
}

BOOL CLabel::OnSetCursor(HWND, UINT, UINT)
{
    // Without a cursor set, the default handling chooses one.
    if (m_hCursor) {
        ::SetCursor(m_hCursor);
        return TRUE;
    }
    return static_cast<BOOL>(Default());
}

void CLabel::OnLButtonDown(UINT, POINT)
{
    m_bLinkPressed = TRUE;
    // Capture keeps the release coming here even outside the label, where OnLButtonUp then only
    // lets the capture go.
    if (GetCapture() != m_hWnd)
        SetCapture();
    RefreshLabel();
    InvalidateRect(nullptr, TRUE);
    Default();
}

void CLabel::OnLButtonUp(UINT, POINT point)
{
    if (m_bLinkPressed) {
        if (GetCapture() == m_hWnd)
            ReleaseCapture();
        InvalidateRect(nullptr, TRUE);
        RECT rc;
        GetClientRect(&rc);
        // The link acts only when released inside. Notifying the parent comes first; otherwise
        // mode 1 opens m_strTarget, or the window text when that is empty, and mode 2 opens
        // "mailto:" plus the window text.
        if (::PtInRect(&rc, point)) {
            if (m_bNotify) {
                NMHDR nm = {m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), kLinkNotifyCode};
                ::SendMessageW(GetParent(), WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm));
            } else if (m_nLinkMode == 1) {
                std::wstring strTarget = m_strTarget.empty() ? WindowText() : m_strTarget;
                Launch(L"open", strTarget.c_str());
            } else if (m_nLinkMode == 2) {
                std::wstring strMail = L"mailto:" + WindowText();
                Launch(nullptr, strMail.c_str());
            }
        }
    }
    Default();
}

void CLabel::Launch(LPCWSTR pszVerb, LPCWSTR pszFile)
{
    ::ShellExecuteW(nullptr, pszVerb, pszFile, nullptr, nullptr, SW_SHOWNORMAL);
}

void CLabel::OnCaptureChanged(HWND)
{
    // Whenever capture leaves the label, through OnLButtonUp's release or to another window, the
    // pressed look is cleared.
    if (GetCapture() != m_hWnd) {
        m_bLinkPressed = FALSE;
        RefreshLabel();
    }
    Default();
}

void CLabel::OnSysColorChange()
{
    ::DeleteObject(m_hbrDefault);
    // The default fill follows the system button-face colour.
    m_hbrDefault = ::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
    RefreshLabel();
}
