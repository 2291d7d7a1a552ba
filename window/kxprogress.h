// KxProgress: the installer's progress strip, a whole-number percentage shown
// as a green gradient bar on a light-blue remainder.  The owner writes m_nPos
// and invalidates the window; there is no range, step or colour setting.
#pragma once
#include "kxwnd.h"

class KxProgress : public CWnd {
public:
    KxProgress() = default;
    ~KxProgress() override = default;
    const char* GetRuntimeClassName() const override { return "KxProgress"; }

    // 64 vertical bands from RGB(0, 255, 0) toward RGB(34, 177, 76) over rc.
    static void DrawGradient(HDC hDC, const RECT& rc);

    int m_nPos = 0;  // percent, 0 to 100

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(HDC hDC) override;
};
