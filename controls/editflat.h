// CEditFlat: a single-line edit box with a flat one-pixel frame of its own,
// its text line centred vertically in a taller box and a solid background.
// The system edit control keeps all editing and client painting; this class
// replaces the non-client area (size and painting), the colours and the hit
// testing, so that clicks on the margins reach the text.
#pragma once
#include "kxwinclass.h"

class CEditFlat : public CEdit {
public:
    CEditFlat();
    ~CEditFlat() override = default;
    const char* GetRuntimeClassName() const override { return "CEditFlat"; }

    void PreSubclassWindow() override;
    // Remakes the box's current font with this height (0 keeps it) and weight 100.
    void SetFontHeight(int nHeight);
    // Background colour, and one colour for every border side and state.
    void SetFlatColors(COLORREF crBack, COLORREF crBorder);
    // Draws the four border lines in the hover or the normal colours.
    void DrawFlatBorder();

    // Border colours, left, top, right, bottom.
    COLORREF m_crBorderHot[4];
    COLORREF m_crBorderNormal[4];

protected:
    void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* pParams) override;
    void OnNcPaint() override;
    LRESULT OnNcHitTest(POINT point) override;
    void OnMouseMove(UINT nFlags, POINT point) override;
    void OnMouseLeave() override;
    void OnSetFocus(HWND hOldWnd) override;
    void OnKillFocus(HWND hNewWnd) override;
    HBRUSH CtlColor(HDC hDC, UINT nCtlColor) override;
    BOOL OnEraseBkgnd(HDC hDC) override;
    void OnMove(int x, int y) override;
    void OnSysColorChange() override;

private:
    void RecalcFrame();
    // The flat frame's width: one pixel at 96 DPI, scaled.
    int BorderWidth() const;

    BOOL m_bTracking = FALSE;
    COLORREF m_crBack = RGB(255, 255, 255);
    CBrush m_brBack;
    COLORREF m_crText = RGB(0, 0, 0);
    CFont m_font;
};
