/*
 * A top-level popup window serves as the shared parent for controls under test. It records each
 * WM_COMMAND as an ID and code pair, copies each WM_NOTIFY header, and paints its background with
 * a solid brush. SharedHost creates one on first use and keeps it for the whole process, so
 * fixtures call ClearRecords before each test. The free helpers drive and read windows: Repaint
 * redraws synchronously and then pumps messages for a while, SendMouse delivers a mouse message at
 * once, and the pixel readers use GetPixel on a client or whole-window DC.
 */
#include "testhost.h"
#include <cstdio>

// The brush is made before the window so the first erase can use it. Pumping for 100 ms lets the
// window show and paint.
TestHost::TestHost(int cx, int cy, COLORREF crBack) : m_hbrBack(::CreateSolidBrush(crBack))
{
    CreateEx(0, PlainClassName(), L"host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, {0, 0, cx, cy}, nullptr, 0);
    PumpMessages(100);
}

// The window is destroyed before the brush it paints with.
TestHost::~TestHost()
{
    DestroyWindow();
    ::DeleteObject(m_hbrBack);
}

void TestHost::ClearRecords()
{
    m_commands.clear();
    m_notifications.clear();
}

// Counts only BN_CLICKED commands from control nId.
int TestHost::Clicks(UINT nId) const
{
    int n = 0;
    for (const Command& c : m_commands)
        n += (c.nId == nId && c.nCode == BN_CLICKED);
    return n;
}

BOOL TestHost::OnCommand(WPARAM wParam, LPARAM)
{
    // The low word of wParam is the control ID; the high word is the notification code.
    m_commands.push_back({LOWORD(wParam), HIWORD(wParam)});
    return TRUE;
}

BOOL TestHost::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    // Only the NMHDR header is copied, not any larger structure it begins.
    m_notifications.push_back(*reinterpret_cast<NMHDR*>(lParam));
    *pResult = 0;
    return TRUE;
}

BOOL TestHost::OnEraseBkgnd(HDC hDC)
{
    RECT rc;
    GetClientRect(&rc);
    ::FillRect(hDC, &rc, m_hbrBack);
    return TRUE;
}

TestHost& SharedHost()
{
    // The host is never deleted, so no destructor runs at process exit.
    static TestHost* pHost = new TestHost;  // lives until the process ends
    return *pHost;
}

void PumpMessages(int nMilliseconds)
{
    DWORD dwStart = ::GetTickCount();
    MSG msg;
    // The loop runs at least once, even for zero milliseconds. Unsigned subtraction keeps the
    // elapsed time right across a GetTickCount wrap.
    do {
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::Sleep(5);
    } while (static_cast<int>(::GetTickCount() - dwStart) < nMilliseconds);
}

// RDW_UPDATENOW paints before RedrawWindow returns; the pump then handles messages posted
// meanwhile.
void Repaint(HWND hWnd)
{
    ::RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpMessages(30);
}

COLORREF ClientPixel(HWND hWnd, int x, int y)
{
    HDC hDC = ::GetDC(hWnd);
    COLORREF cr = ::GetPixel(hDC, x, y);
    ::ReleaseDC(hWnd, hDC);
    return cr;
}

COLORREF WindowPixel(HWND hWnd, int x, int y)
{
    HDC hDC = ::GetWindowDC(hWnd);
    COLORREF cr = ::GetPixel(hDC, x, y);
    ::ReleaseDC(hWnd, hDC);
    return cr;
}

// Pixels are stored row-major, index y * cx + x, the layout BoxOf relies on.
std::vector<COLORREF> ClientPixels(HWND hWnd, int* pcx, int* pcy)
{
    RECT rc;
    ::GetClientRect(hWnd, &rc);
    int cx = rc.right, cy = rc.bottom;
    std::vector<COLORREF> pixels;
    pixels.reserve(static_cast<size_t>(cx) * static_cast<size_t>(cy));
    HDC hDC = ::GetDC(hWnd);
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            pixels.push_back(::GetPixel(hDC, x, y));
    ::ReleaseDC(hWnd, hDC);
    *pcx = cx;
    *pcy = cy;
    return pixels;
}

void CursorToClient(HWND hWnd, int x, int y)
{
    POINT pt = {x, y};
    ::ClientToScreen(hWnd, &pt);
    ::SetCursorPos(pt.x, pt.y);
}

void SendMouse(HWND hWnd, UINT message, int x, int y, WPARAM wKeys)
{
    ::SendMessageW(hWnd, message, wKeys, MAKELPARAM(x, y));
}

// Gives test failures a readable colour instead of a packed number.
std::string ColorText(COLORREF cr)
{
    char sz[40];
    std::snprintf(sz, sizeof(sz), "RGB(%u, %u, %u)", GetRValue(cr), GetGValue(cr), GetBValue(cr));
    return sz;
}
