/*
 * Paints the progress strip through a memory DC: the filled share of the width gets the gradient
 * and the rest the flat remainder colour. Background erasing is skipped because every pixel is
 * painted.
 */
#include "kxprogress.h"
#include "kxmemdc.h"

namespace {
const COLORREF kRemainder = RGB(153, 217, 234);
const int kBands = 64;
}  // namespace

void KxProgress::DrawGradient(HDC hDC, const RECT& rc)
{
    const int r0 = 0, g0 = 255, b0 = 0, r1 = 34, g1 = 177, b1 = 76;
    int w = rc.right - rc.left;
    for (int i = 0; i < kBands; ++i) {
        // Shifting by 6 divides by kBands. With a width of 100, band 0 spans 0 to 1 and band 1
        // spans 1 to 3. On narrow bars, bands of no width are skipped.
        RECT band = {rc.left + ((w * i) >> 6), rc.top, rc.left + ((w * (i + 1)) >> 6), rc.bottom};
        if (band.right - band.left < 1)
            continue;
        // At i = 0 this gives the start colour. At i = 63 it gives RGB(33, 178, 75), one step
        // short of the end colour.
        COLORREF cr = RGB((r0 * 64 + (r1 - r0) * i) >> 6, (g0 * 64 + (g1 - g0) * i) >> 6,
                          (b0 * 64 + (b1 - b0) * i) >> 6);
        HBRUSH hBrush = ::CreateSolidBrush(cr);
        ::FillRect(hDC, &band, hBrush);
        ::DeleteObject(hBrush);
    }
}

void KxProgress::OnPaint()
{
    CPaintDC dc(this);
    RECT rc;
    GetClientRect(&rc);
    // For example, m_nPos 37 on a 200-pixel strip fills 74 pixels.
    int nFill = (rc.right - rc.left) * m_nPos / 100;
    CKxMemDC memDC(dc, rc);
    DrawGradient(memDC, {rc.left, rc.top, rc.left + nFill, rc.bottom});
    memDC.FillSolidRect({rc.left + nFill, rc.top, rc.right, rc.bottom}, kRemainder);
}

BOOL KxProgress::OnEraseBkgnd(HDC)
{
    return TRUE;
}
