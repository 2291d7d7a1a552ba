// Device-context wrappers.  A CDC deletes a DC it holds when destroyed; a DC
// that belongs to someone else is Attach()ed and Detach()ed around its use.
// CPaintDC, CClientDC and CWindowDC release their DC the way it was obtained.
#pragma once
#include <windows.h>

class CWnd;

class CDC {
public:
    CDC() = default;
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    BOOL Attach(HDC hDC);
    HDC Detach();
    BOOL CreateCompatibleDC(HDC hDC);
    BOOL DeleteDC();
    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }

    HGDIOBJ SelectObject(HGDIOBJ hObject) { return ::SelectObject(m_hDC, hObject); }
    HGDIOBJ SelectStockObject(int nIndex) { return ::SelectObject(m_hDC, ::GetStockObject(nIndex)); }
    int SelectClipRgn(HRGN hRgn) { return ::SelectClipRgn(m_hDC, hRgn); }
    int SaveDC() { return ::SaveDC(m_hDC); }
    BOOL RestoreDC(int nSaved) { return ::RestoreDC(m_hDC, nSaved); }

    int SetBkMode(int nMode) { return ::SetBkMode(m_hDC, nMode); }
    COLORREF SetBkColor(COLORREF cr) { return ::SetBkColor(m_hDC, cr); }
    COLORREF SetTextColor(COLORREF cr) { return ::SetTextColor(m_hDC, cr); }
    UINT SetTextAlign(UINT nFlags) { return ::SetTextAlign(m_hDC, nFlags); }
    int SetStretchBltMode(int nMode) { return ::SetStretchBltMode(m_hDC, nMode); }

    int GetMapMode() const { return ::GetMapMode(m_hDC); }
    int SetMapMode(int nMode) { return ::SetMapMode(m_hDC, nMode); }
    SIZE GetWindowExt() const;
    SIZE GetViewportExt() const;
    BOOL SetWindowExt(SIZE size) { return ::SetWindowExtEx(m_hDC, size.cx, size.cy, nullptr); }
    BOOL SetViewportExt(SIZE size) { return ::SetViewportExtEx(m_hDC, size.cx, size.cy, nullptr); }
    BOOL SetWindowOrg(int x, int y) { return ::SetWindowOrgEx(m_hDC, x, y, nullptr); }
    POINT GetViewportOrg() const;
    POINT SetViewportOrg(int x, int y);
    BOOL LPtoDP(RECT* pRect) const { return ::LPtoDP(m_hDC, reinterpret_cast<POINT*>(pRect), 2); }
    BOOL DPtoLP(RECT* pRect) const { return ::DPtoLP(m_hDC, reinterpret_cast<POINT*>(pRect), 2); }

    // Solid fills that leave the DC's background colour as it was.
    void FillSolidRect(const RECT& rc, COLORREF cr);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF cr);
    // One-pixel frame along the rectangle's edges: top and left in crTopLeft,
    // right and bottom in crBottomRight.
    void Draw3dRect(const RECT& rc, COLORREF crTopLeft, COLORREF crBottomRight);
    int FillRect(const RECT& rc, HBRUSH hBrush) { return ::FillRect(m_hDC, &rc, hBrush); }
    int FrameRect(const RECT& rc, HBRUSH hBrush) { return ::FrameRect(m_hDC, &rc, hBrush); }
    BOOL FrameRgn(HRGN hRgn, HBRUSH hBrush, int nWidth, int nHeight)
    {
        return ::FrameRgn(m_hDC, hRgn, hBrush, nWidth, nHeight);
    }
    BOOL Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
    BOOL MoveTo(int x, int y) { return ::MoveToEx(m_hDC, x, y, nullptr); }
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL BitBlt(int x, int y, int cx, int cy, HDC hSrc, int xSrc, int ySrc, DWORD dwRop)
    {
        return ::BitBlt(m_hDC, x, y, cx, cy, hSrc, xSrc, ySrc, dwRop);
    }
    int DrawText(LPCWSTR pszText, int nCount, RECT* pRect, UINT nFormat)
    {
        return ::DrawTextW(m_hDC, pszText, nCount, pRect, nFormat);
    }
    BOOL TextOut(int x, int y, LPCWSTR pszText, int nCount) { return ::TextOutW(m_hDC, x, y, pszText, nCount); }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }

    HDC m_hDC = nullptr;
};

// BeginPaint / EndPaint for the duration of a WM_PAINT handler.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps{};

private:
    HWND m_hWndPaint;
};

// GetDC / ReleaseDC: the client area outside of WM_PAINT.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

private:
    HWND m_hWndDC;
};

// GetWindowDC / ReleaseDC: the whole window, non-client area included.
class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* pWnd);
    ~CWindowDC() override;

private:
    HWND m_hWndDC;
};
