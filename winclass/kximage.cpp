/*
 * Keeps one owned bitmap with its size, read at Attach, and blits it whole through a temporary
 * memory DC.
 */
#include "kximage.h"

void CImage::Attach(HBITMAP hBitmap)
{
    Destroy();
    m_hBitmap = hBitmap;
    BITMAP bm{};
    // A null or unreadable bitmap leaves the size at 0 by 0, the values Destroy reset it to.
    if (hBitmap && ::GetObjectW(hBitmap, sizeof(bm), &bm)) {
        m_nWidth = bm.bmWidth;
        // Bottom-up and top-down DIB sections both report a positive size here.
        m_nHeight = bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;
    }
}

HBITMAP CImage::Detach()
{
    HBITMAP h = m_hBitmap;
    m_hBitmap = nullptr;
    m_nWidth = m_nHeight = 0;
    return h;
}

void CImage::Destroy()
{
    if (m_hBitmap)
        ::DeleteObject(Detach());
}

BOOL CImage::BitBlt(HDC hDestDC, int x, int y, DWORD dwRop) const
{
    if (!m_hBitmap)
        return FALSE;
    HDC hSrc = ::CreateCompatibleDC(hDestDC);
    // Selecting the bitmap makes it the blit source; it is deselected again before DeleteDC.
    HGDIOBJ hOld = ::SelectObject(hSrc, m_hBitmap);
    BOOL bOk = ::BitBlt(hDestDC, x, y, m_nWidth, m_nHeight, hSrc, 0, 0, dwRop);
    ::SelectObject(hSrc, hOld);
    ::DeleteDC(hSrc);
    return bOk;
}
