// CLabel: a static text control that paints itself: its own font (the
// message font unless changed), a solid, gradient or no background, embossed
// or rotated text, text flashing on a timer, and link behaviour (open a
// target or a "mailto:" address on click, or notify the parent instead).
// Every setting returns the label, so that calls can be chained.
#pragma once
#include <string>
#include "kxwinclass.h"

class CLabel : public CStatic {
public:
    CLabel();
    ~CLabel() override;
    const char* GetRuntimeClassName() const override { return "CLabel"; }

    void PreSubclassWindow() override;

    virtual CLabel& SetBackFill(COLORREF crColor, COLORREF crEnd, BOOL bGradient);
    virtual CLabel& SetInkColor(COLORREF crColor);
    virtual CLabel& SetLabelText(LPCWSTR pszText);
    virtual CLabel& SetBoldFace(BOOL bBold);
    // Names of 32 characters or more do not fit lfFaceName and are refused.
    virtual CLabel& SetTypeface(LPCWSTR pszFaceName, BYTE nCharSet);
    virtual CLabel& SetUnderlined(BOOL bOn);
    virtual CLabel& SetSlanted(BOOL bOn);
    virtual CLabel& SetPointHeight(int nPoints);
    virtual CLabel& SetStaticEdge(BOOL bOn);
    virtual CLabel& SetThinBorder(BOOL bOn);
    virtual CLabel& SetSeeThrough(BOOL bOn);
    virtual CLabel& SetBlinkText(BOOL bOn);
    virtual CLabel& SetBlinkBack(BOOL bOn);
    virtual CLabel& SetUrlMode(BOOL bOn, BOOL bNotify);
    virtual CLabel& SetLabelCursor(HCURSOR hCursor);
    virtual CLabel& SetEmboss(BOOL bOn, int nDirection);
    virtual CLabel& SetTextAngle(int nDegrees, BOOL bRotate);
    virtual CLabel& SetEmbossColor(COLORREF crColor);
    virtual CLabel& SetWholeFont(LOGFONTW lf);
    virtual CLabel& SetMailMode(BOOL bOn, BOOL bNotify);
    virtual CLabel& SetUrlTarget(LPCWSTR pszTarget);

    // Invalidates the parent under the label, then the label (both erased),
    // so that a see-through label is drawn over a fresh parent background.
    void RefreshLabel();
    // Width and height of the window text on one line in the label's font.
    SIZE TextExtent() const;
    // At most 100 horizontal bands from crStart (left) to crEnd (right).
    static void FillGradient(HDC hDC, const RECT& rc, COLORREF crStart, COLORREF crEnd);
    // The DrawTextW format the paint uses for this style and text.
    static UINT TextFormat(DWORD dwStyle, const std::wstring& strText);

    static constexpr UINT kLinkNotifyCode = 0x8200;  // NMHDR code of a notifying click

protected:
    // Starts a link (ShellExecuteW); a seam for tests.
    virtual void Launch(LPCWSTR pszVerb, LPCWSTR pszFile);

    void OnPaint() override;
    BOOL OnEraseBkgnd(HDC hDC) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    BOOL OnSetCursor(HWND hWnd, UINT nHitTest, UINT message) override;
    void OnLButtonDown(UINT nFlags, POINT point) override;
    void OnLButtonUp(UINT nFlags, POINT point) override;
    void OnCaptureChanged(HWND hWnd) override;
    void OnSysColorChange() override;

private:
    static constexpr UINT_PTR kFlashTimer = 1;
    void RebuildFont();
    void SetLinkMode(int nMode, BOOL bNotify);
    void StartFlash(int nMode);
    std::wstring WindowText() const;

    COLORREF m_crText;
    COLORREF m_crEmboss = RGB(255, 255, 255);
    HBRUSH m_hbrDefault;
    HBRUSH m_hbrBack = nullptr;
    LOGFONTW m_lf{};
    CFont m_font;
    BOOL m_bFlashPhase = FALSE;
    BOOL m_bFlashTimer = FALSE;
    int m_nFlashMode = 0;  // 0 none, 1 text, 2 background (no paint rule)
    int m_nLinkMode = 0;   // 0 none, 1 open target, 2 mail address
    BOOL m_bNotify = FALSE;
    std::wstring m_strTarget;
    HCURSOR m_hCursor = nullptr;
    BOOL m_bLinkPressed = FALSE;
    BOOL m_bSeeThrough = FALSE;
    BOOL m_bEmboss = FALSE;
    int m_nEmbossDirection = 0;
    BOOL m_bRotate = FALSE;
    BOOL m_bGradient = FALSE;
    COLORREF m_crBack = 0;
    COLORREF m_crBackEnd = 0;
};
