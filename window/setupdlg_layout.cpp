// The dialog's geometry at the window's display scale.  The template's
// controls are in dialog units and grow with the font; the banner, the title
// band, the title buttons, the strip and the extra window width are pixels at
// 96 DPI, scaled here by DPI / 96 (KxScale), with pictures drawn for the scale.
#include "dpipictures.h"
#include "dpiscale.h"
#include "resource.h"
#include "setupdlg.h"

namespace {
// Sizes at 96 DPI: the banner, one frame of a title-button strip, the extra
// width of the window over the template, and the least gap between the
// strip's bottom and the install button's top.
const int kBannerWidth = 621, kBannerHeight = 270;
const int kTitleFrameWidth = 26, kTitleFrameHeight = 24;
const int kExtraWidth = 8;
const int kStripHeight = 6, kStripGap = 6;
const int kCaptionPad = 4;  // room left and right of a button's caption

RECT ChildRect(HWND hDlg, HWND hChild)
{
    RECT rc;
    ::GetWindowRect(hChild, &rc);
    ::MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}
}  // namespace

int CTarnuVelmoInDlg::Scaled(int nPixels) const
{
    return KxScale(nPixels, m_nDpi);
}

void CTarnuVelmoInDlg::LoadPictures()
{
    // The title band draws the window icon's image at half its size, as it
    // draws the 32-pixel icon at 16 pixels at 100 %.
    m_hTitleIcon = static_cast<HICON>(::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME),
                                                   IMAGE_ICON, Scaled(32), Scaled(32), 0));
    for (int i = 0; i < 3; ++i) {
        HBITMAP hSlide = KxLoadPicture(IDB_SLIDE1 + i, m_nDpi, 1, kBannerWidth, kBannerHeight);
        if (hSlide)
            m_imgSlides[i].Attach(hSlide);
    }
    const UINT ids[2] = {IDB_TITLE_CLOSE, IDB_TITLE_MINIMIZE};
    const int frames[2] = {4, 3};
    for (int i = 0; i < 2; ++i) {
        HBITMAP hStrip = KxLoadPicture(ids[i], m_nDpi, frames[i], kTitleFrameWidth, kTitleFrameHeight);
        if (hStrip)
            m_bmpTitle[i].Attach(hStrip);
    }
}

void CTarnuVelmoInDlg::MoveControls(int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return;
    for (HWND hChild = ::GetWindow(m_hWnd, GW_CHILD); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        RECT rc = ChildRect(m_hWnd, hChild);
        ::SetWindowPos(hChild, nullptr, rc.left + dx, rc.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CTarnuVelmoInDlg::LayOutWindow()
{
    RECT rc;
    GetWindowRect(&rc);
    CenterWindow();
    // The window is the template's width plus the extra width, and never
    // narrower than the banner; the controls keep their arrangement, centred
    // in any width the banner adds, and start below the strip.
    int cxTemplate = rc.right - rc.left + Scaled(kExtraWidth);
    int cx = cxTemplate > Scaled(kBannerWidth) ? cxTemplate : Scaled(kBannerWidth);
    int yFirstRow = ChildRect(m_hWnd, m_btnInstall.GetSafeHwnd()).top;
    int yLeast = Scaled(kBannerHeight) + Scaled(kStripHeight) + Scaled(kStripGap);
    int dy = yFirstRow < yLeast ? yLeast - yFirstRow : 0;
    MoveControls((cx - cxTemplate) / 2, dy);
    FitButton(m_btnInstall);
    FitButton(m_btnRun);
    FitButton(m_btnBrowse);
    FitLabel(m_lblDir);
    FitLabel(m_lblDisk);
    SetWindowPos(nullptr, 0, 0, cx, rc.bottom - rc.top + dy, SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
}

void CTarnuVelmoInDlg::GrowToText(CWnd& ctl, SIZE extent, int cxPad, int nAnchor)
{
    RECT rc = ChildRect(m_hWnd, ctl.GetSafeHwnd());
    int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    int cxNeeded = extent.cx + 2 * cxPad;
    if (cxNeeded <= cx && extent.cy <= cy)
        return;
    int cxNew = cxNeeded > cx ? cxNeeded : cx, cyNew = extent.cy > cy ? extent.cy : cy;
    int x = nAnchor < 0 ? rc.left : nAnchor > 0 ? rc.right - cxNew
                                                : rc.left - (cxNew - cx) / 2;
    ctl.MoveWindow(x, rc.top - (cyNew - cy) / 2, cxNew, cyNew, TRUE);
}

void CTarnuVelmoInDlg::FitLabel(CLabel& label)
{
    DWORD dwAlign = label.GetStyle() & SS_TYPEMASK;
    GrowToText(label, label.TextExtent(), 0, dwAlign == SS_RIGHT ? 1 : dwAlign == SS_CENTER ? 0
                                                                                            : -1);
}

void CTarnuVelmoInDlg::FitButton(CButtonEx& button)
{
    GrowToText(button, button.CaptionExtent(), Scaled(kCaptionPad), 0);
}
