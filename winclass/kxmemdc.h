// CKxMemDC: a scoped off-screen DC.  A paint handler draws into it at the
// destination's logical coordinates; its destruction copies the finished
// picture to the destination in one blit, so the window never shows a
// half-drawn state.
#pragma once
#include "kxdc.h"
#include "kxgdi.h"

class CKxMemDC : public CDC {
public:
    // rect: the area to cover, in the destination's logical coordinates.
    // The bitmap's content starts undefined: the caller paints every pixel.
    CKxMemDC(HDC hDestDC, const RECT& rect);
    ~CKxMemDC() override;

private:
    CDC m_dcTarget;    // the destination, attached for the object's lifetime
    CBitmap m_bitmap;  // off-screen surface, compatible with the destination
    HGDIOBJ m_pOldBitmap = nullptr;
    RECT m_rect;
    BOOL m_bMemDC = FALSE;
};
