/*
 * The constructor prepares a bitmap with the target's mapping; the destructor copies it back.
 */
#include "kxmemdc.h"

CKxMemDC::CKxMemDC(HDC hDestDC, const RECT& rect) : m_rect(rect)
{
    m_dcTarget.Attach(hDestDC);
    m_bMemDC = TRUE;
    CreateCompatibleDC(hDestDC);
    // Sizes the bitmap in device pixels: in MM_TEXT, rect (10,20)-(110,70) gives 100 by 50, and
    // the window origin then maps (10,20) to its pixel (0,0).
    m_dcTarget.LPtoDP(&m_rect);
    m_bitmap.CreateCompatibleBitmap(hDestDC, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top);
    m_pOldBitmap = SelectObject(m_bitmap);
    SetMapMode(m_dcTarget.GetMapMode());
    SetWindowExt(m_dcTarget.GetWindowExt());
    SetViewportExt(m_dcTarget.GetViewportExt());
    m_dcTarget.DPtoLP(&m_rect);
    SetWindowOrg(m_rect.left, m_rect.top);
}

CKxMemDC::~CKxMemDC()
{
    if (!m_bMemDC)
        return;
    m_dcTarget.BitBlt(m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, m_hDC,
                      m_rect.left, m_rect.top, SRCCOPY);
    SelectObject(m_pOldBitmap);
    m_bitmap.DeleteObject();
    DeleteDC();
    m_dcTarget.Detach();
}
