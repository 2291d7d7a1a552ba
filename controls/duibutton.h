// CDUIButton: a button without a window of its own.  The parent hit-tests
// m_rect on its own mouse messages, sets the flags, invalidates the rectangle
// and calls Draw from its WM_PAINT; the class only keeps the state and draws
// the matching frame of its bitmap strip (frames side by side: 0 normal,
// 1 hover, 2 pressed, 3 disabled).
#pragma once
#include "kxgdi.h"

class CDUIButton {
public:
    CDUIButton() = default;
    virtual ~CDUIButton() = default;

    // Draws the current frame at m_rect; nothing when m_bShown is 0.
    virtual void Draw(HDC hDC);
    // The frame Draw shows for the current flags.
    UINT CurrentFrame() const;

    RECT m_rect{};  // in the parent's client coordinates
    BOOL m_bHover = FALSE;
    BOOL m_bPressed = FALSE;
    BOOL m_bDisabled = FALSE;
    BOOL m_bShown = TRUE;
    UINT m_nTransMask = 0;         // bit i: frame i is keyed by its top-left pixel
    CBitmap* m_pBitmap = nullptr;  // the strip, owned by the parent
    UINT m_nFrames = 1;            // at least 1
    UINT m_nCmdId = 0;             // reported to m_hOwner on a click
    HWND m_hOwner = nullptr;
};
