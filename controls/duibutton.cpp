/*
 * Picks a frame from the hover, pressed and disabled flags, falling back to frame 0 or 1 when the
 * strip has too few frames. It then blits that slice of the bitmap to m_rect.
 */
#include "duibutton.h"

UINT CDUIButton::CurrentFrame() const
{
    // A disabled button with fewer than 4 frames shows the pressed, hover or normal frame instead.
    if (m_bDisabled && m_nFrames >= 4)
        return 3;
    if (m_bPressed && m_nFrames >= 3)
        return 2;
    if (m_bHover)
        return m_nFrames < 2 ? 0 : 1;
    return 0;
}

void CDUIButton::Draw(HDC hDC)
{
    if (!m_bShown || !m_pBitmap || !m_pBitmap->GetSafeHandle() || m_nFrames == 0)
        return;
    UINT nFrame = CurrentFrame();
    BITMAP bm{};
    m_pBitmap->GetBitmap(&bm);
    // A 200-pixel strip of 4 frames gives 50-pixel frames, and frame 2 starts at x 100.
    int nFrameWidth = static_cast<int>(static_cast<UINT>(bm.bmWidth) / m_nFrames);

    HDC hMemDC = ::CreateCompatibleDC(hDC);
    HGDIOBJ hOld = ::SelectObject(hMemDC, *m_pBitmap);
    int xSrc = nFrameWidth * static_cast<int>(nFrame);
    int w = m_rect.right - m_rect.left, h = m_rect.bottom - m_rect.top;
    if (m_nTransMask & (1u << nFrame)) {
        COLORREF crKey = ::GetPixel(hMemDC, xSrc, 0);
        ::GdiTransparentBlt(hDC, m_rect.left, m_rect.top, w, h, hMemDC, xSrc, 0, w, h, crKey);
    } else {
        ::BitBlt(hDC, m_rect.left, m_rect.top, w, h, hMemDC, xSrc, 0, SRCCOPY);
    }
    ::SelectObject(hMemDC, hOld);
    ::DeleteDC(hMemDC);
}
