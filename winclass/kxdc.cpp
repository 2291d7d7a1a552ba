/*
 * Implements the DC wrappers' ownership. A plain CDC deletes what it holds. Each derived class
 * gets its DC from its window and gives it back its own way, detaching it first so the base
 * destructor finds nothing to delete.
 */
#include "kxdc.h"
#include "kxwnd.h"

CDC::~CDC()
{
    DeleteDC();
}

BOOL CDC::Attach(HDC hDC)
{
    m_hDC = hDC;
    return hDC != nullptr;
}

HDC CDC::Detach()
{
    HDC h = m_hDC;
    m_hDC = nullptr;
    return h;
}

BOOL CDC::CreateCompatibleDC(HDC hDC)
{
    DeleteDC();
    return Attach(::CreateCompatibleDC(hDC));
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    // Detached before deletion, so the wrapper holds no handle even when ::DeleteDC fails.
    BOOL bOk = ::DeleteDC(Detach());
    return bOk;
}

SIZE CDC::GetWindowExt() const
{
    SIZE s{};
    ::GetWindowExtEx(m_hDC, &s);
    return s;
}

SIZE CDC::GetViewportExt() const
{
    SIZE s{};
    ::GetViewportExtEx(m_hDC, &s);
    return s;
}

POINT CDC::GetViewportOrg() const
{
    POINT pt{};
    ::GetViewportOrgEx(m_hDC, &pt);
    return pt;
}

POINT CDC::SetViewportOrg(int x, int y)
{
    POINT old{};
    ::SetViewportOrgEx(m_hDC, x, y, &old);
    return old;
}

void CDC::FillSolidRect(const RECT& rc, COLORREF cr)
{
    // ExtTextOutW with ETO_OPAQUE and no text fills rc with the background colour, which is then
    // restored.
    COLORREF crOld = ::SetBkColor(m_hDC, cr);
    ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, crOld);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF cr)
{
    RECT rc = {x, y, x + cx, y + cy};
    FillSolidRect(rc, cr);
}

void CDC::Draw3dRect(const RECT& rc, COLORREF crTopLeft, COLORREF crBottomRight)
{
    // For a 10x10 rectangle at 0,0, the top and left edges are 9 long and the right and bottom
    // edges 10 long, so crBottomRight takes the top-right, bottom-left and bottom-right corners.
    int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    FillSolidRect(rc.left, rc.top, cx - 1, 1, crTopLeft);
    FillSolidRect(rc.left, rc.top, 1, cy - 1, crTopLeft);
    FillSolidRect(rc.right - 1, rc.top, 1, cy, crBottomRight);
    FillSolidRect(rc.left, rc.bottom - 1, cx, 1, crBottomRight);
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWndPaint(pWnd->m_hWnd)
{
    Attach(::BeginPaint(m_hWndPaint, &m_ps));
}

CPaintDC::~CPaintDC()
{
    ::EndPaint(m_hWndPaint, &m_ps);
    // Detached so that ~CDC does not delete a DC that EndPaint has already given back.
    Detach();
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWndDC(pWnd->m_hWnd)
{
    Attach(::GetDC(m_hWndDC));
}

CClientDC::~CClientDC()
{
    ::ReleaseDC(m_hWndDC, Detach());
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWndDC(pWnd->m_hWnd)
{
    Attach(::GetWindowDC(m_hWndDC));
}

CWindowDC::~CWindowDC()
{
    ::ReleaseDC(m_hWndDC, Detach());
}
