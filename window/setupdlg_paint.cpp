// The dialog's surface: background, frame, banner slide, title band and the
// windowless title buttons, drawn off-screen and copied in one blit.
#include "drawhelpers.h"
#include "kxmemdc.h"
#include "setupdlg.h"

namespace {
// Drawn in the title band; OnInitDialog sets the same words as the window text.
const wchar_t kTitle[] = L"安装程序";
const COLORREF kBackColor = RGB(241, 241, 241);
const COLORREF kFrameColor = RGB(39, 119, 189);
const COLORREF kTitleColor = RGB(255, 255, 255);
}  // namespace

void CTarnuVelmoInDlg::OnPaint()
{
    // Minimized, the icon is centred: a 36-pixel client with a 32-pixel icon gives (36 - 32 + 1) /
    // 2 = 2.
    if (IsIconic()) {
        CPaintDC dc(this);
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
        RECT rc;
        GetClientRect(&rc);
        int x = (rc.right - rc.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
        int y = (rc.bottom - rc.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
        DrawIcon(dc, x, y, m_hIcon);
        return;
    }
    CPaintDC dcPaint(this);
    RECT rcClient;
    GetClientRect(&rcClient);
    CKxMemDC dc(dcPaint, rcClient);
    // Drawn in layers: background, frame, the slide at the top-left corner, the title band over
    // it, then the title buttons on top.
    dc.FillSolidRect(rcClient, kBackColor);
    RECT rcFrame = rcClient;
    // Scaled(1) rings, each inside the last: two pixels at 192 DPI.
    for (int i = 0; i < Scaled(1); ++i) {
        dc.Draw3dRect(rcFrame, kFrameColor, kFrameColor);
        InflateRect(&rcFrame, -1, -1);
    }
    // The banner rotates through the three slides (timer 1101).
    const CImage& slide = m_imgSlides[m_nSlide];
    // A slide that did not load leaves the background showing.
    if (!slide.IsNull())
        slide.BitBlt(dc, 0, 0, SRCCOPY);
    DrawTitleBand(dc, rcClient);
    m_btnTitle[0].Draw(dc);
    m_btnTitle[1].Draw(dc);
}

void CTarnuVelmoInDlg::DrawTitleBand(CDC& dc, const RECT& rcClient)
{
    RECT rcMeasure = {0, 0, 0, 0};
    // Measured in the same font only for the band's height: the text height plus Scaled(4); the
    // icon is centred in it and the text starts at Scaled(30).
    DrawTextInFont(kTitleColor, kTitle, dc, &rcMeasure, 100, Scaled(2), DT_CALCRECT);
    int top = Scaled(6), h = rcMeasure.bottom - rcMeasure.top + Scaled(4), cxIcon = Scaled(16);
    DrawIconEx(dc, Scaled(10), top + (h - cxIcon) / 2, m_hTitleIcon ? m_hTitleIcon : m_hIcon, cxIcon, cxIcon, 0,
               nullptr, DI_NORMAL);
    RECT rcText = {Scaled(30), top, rcClient.right, top + h};
    DrawTextInFont(kTitleColor, kTitle, dc, &rcText, 100, Scaled(2), DT_VCENTER | DT_SINGLELINE);
}

BOOL CTarnuVelmoInDlg::OnEraseBkgnd(HDC)
{
    // OnPaint fills the whole client area, so a separate erase would only flicker.
    return TRUE;
}

HCURSOR CTarnuVelmoInDlg::OnQueryDragIcon()
{
    return static_cast<HCURSOR>(m_hIcon);
}

void CTarnuVelmoInDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialogEx::OnSize(nType, cx, cy);
    RECT rc;
    GetClientRect(&rc);
    BITMAP bm;
    if (m_bmpTitle[0].GetSafeHandle() && m_bmpTitle[0].GetBitmap(&bm)) {
        // Both buttons take one frame of the close strip as their size.
        int w = bm.bmWidth / 4, d = Scaled(3);
        RECT rcClose = {rc.right - d - w, rc.top + d, rc.right - d, rc.top + d + bm.bmHeight};
        m_btnTitle[0].m_rect = rcClose;
        m_btnTitle[1].m_rect = rcClose;
        OffsetRect(&m_btnTitle[1].m_rect, -w, 0);
    }
    // Under the banner, inside the frame.
    if (m_progress.IsWindow())
        m_progress.MoveWindow(rc.left + Scaled(1), m_imgSlides[0].GetHeight(), rc.right - rc.left - 2 * Scaled(1),
                              Scaled(6), TRUE);
}
