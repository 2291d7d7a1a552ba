// CButtonEx: a push button that draws every pixel itself (flat face whose
// colour follows the mouse, centred caption in an enlarged message font,
// rounded window shape, optional border).  The system button underneath keeps
// focus, capture and BN_CLICKED; only the drawing is replaced.
#pragma once
#include <string>
#include "kxwinclass.h"

class CButtonEx : public CButton {
public:
    CButtonEx() = default;
    ~CButtonEx() override = default;
    const char* GetRuntimeClassName() const override { return "CButtonEx"; }

    void SetTextFont(int nWeight, int nSizeIncrease);
    void SetBackColor(COLORREF cr);
    void SetCaptionColor(COLORREF cr);
    void SetRoundCorners(int nWidth, int nHeight);
    void SetBorder(BOOL bOn, COLORREF crColor, int nWidth);
    // Width and height of the caption on one line in the caption font.
    SIZE CaptionExtent() const;
    // WM_SIZE handler; also the re-layout when called directly with zeros.
    void OnSize(UINT nType, int cx, int cy) override;

    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DrawItem(DRAWITEMSTRUCT* pDis) override;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(HDC hDC) override;
    void OnMouseMove(UINT nFlags, POINT point) override;
    void OnMouseLeave() override;
    void OnLButtonDown(UINT nFlags, POINT point) override;
    void OnLButtonUp(UINT nFlags, POINT point) override;
    void OnCancelMode() override;
    void OnKillFocus(HWND hNewWnd) override;
    void OnActivate(UINT nState, HWND hOther, BOOL bMinimized) override;
    void OnEnable(BOOL bEnable) override;
    HBRUSH CtlColor(HDC hDC, UINT nCtlColor) override;

private:
    // 0 when the cursor is inside the client rectangle, -1 otherwise.
    int HitTestPart() const;
    std::wstring Caption() const;
    void ResetMouseState();
    void BuildRegions();
    void Redraw() { InvalidateRect(nullptr, FALSE); }

    BOOL m_bTracking = FALSE;
    BOOL m_bPressed = FALSE;
    int m_nHotPart = -1;
    COLORREF m_crBack = RGB(255, 139, 49);
    COLORREF m_crCaption = RGB(255, 255, 255);
    CRgn m_rgnPaint;              // clip region and border shape (owned)
    HRGN m_hRgnWindow = nullptr;  // handed to the window, which owns it
    int m_nCornerWidth = 0;
    int m_nCornerHeight = 0;
    BOOL m_bBorder = FALSE;
    COLORREF m_crBorder = 0;
    int m_nBorderWidth = 1;
    CBrush m_brBorder;
    int m_nFontWeight = 100;
    int m_nFontSizeIncrease = 0;
    RECT m_rcCaption{};
};
