/*
 * Binds C++ objects to window handles and routes their messages. Bind records the object in the
 * handle table and swaps in KxWndProc, keeping the old procedure in m_pfnSuper for default
 * processing; KxWndProc finds the object, Dispatch records the message for Default(), and
 * WindowProc tries the OnWndMsg switch first. Notifications from a bound control are offered back
 * to it before the parent's handler. At WM_NCDESTROY the object is unbound after its own
 * processing, then PostNcDestroy runs.
 */
#include "kxwnd.h"
#include <unordered_map>

namespace {

// Handle -> object, for every window bound to the layer.  Windows live on the
// one window thread, so the table needs no lock.
std::unordered_map<HWND, CWnd*>& WindowTable()
{
    static std::unordered_map<HWND, CWnd*> table;
    return table;
}

POINT PointFromLParam(LPARAM lParam)
{
    // The casts keep the sign: a low word of 0xFFF6, left of a monitor at the origin, becomes x =
    // -10.
    POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    return pt;
}

}  // namespace

LRESULT CALLBACK KxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (!pWnd)
        return ::DefWindowProcW(hWnd, message, wParam, lParam);
    LRESULT lResult = pWnd->Dispatch(message, wParam, lParam);
    // Because Dispatch ran first, the object's default processing of WM_NCDESTROY still went
    // through m_pfnSuper; during PostNcDestroy m_hWnd is already null.
    if (message == WM_NCDESTROY) {
        pWnd->Unbind();
        pWnd->PostNcDestroy();
    }
    return lResult;
}

CWnd::~CWnd()
{
    if (!m_hWnd)
        return;
    // A window made by CreateEx is destroyed; one that was only subclassed gets its old procedure
    // back and lives on.
    if (m_bCreated)
        DestroyWindow();
    else
        UnsubclassWindow();
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    auto it = WindowTable().find(hWnd);
    return it == WindowTable().end() ? nullptr : it->second;
}

BOOL CWnd::Bind(HWND hWnd)
{
    // Refuses a null handle, an object already bound and a window another object owns, changing
    // nothing.
    if (!hWnd || m_hWnd || FromHandlePermanent(hWnd))
        return FALSE;
    m_hWnd = hWnd;
    // The entry is made before the procedure is swapped, so the first message into KxWndProc finds
    // the object.
    WindowTable()[hWnd] = this;
    m_pfnSuper = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&KxWndProc)));
    return TRUE;
}

void CWnd::Unbind()
{
    if (!m_hWnd)
        return;
    WindowTable().erase(m_hWnd);
    m_hWnd = nullptr;
    m_pfnSuper = nullptr;
    m_bCreated = false;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!Bind(hWnd))
        return FALSE;
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    // pParent must not be null; an unknown nID gives a null handle, which Bind refuses.
    return SubclassWindow(::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID)));
}

HWND CWnd::UnsubclassWindow()
{
    HWND hWnd = m_hWnd;
    if (!hWnd)
        return nullptr;
    ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    Unbind();
    return hWnd;
}

LPCWSTR CWnd::PlainClassName()
{
    static const wchar_t kName[] = L"KxPlainWindow";
    static bool bRegistered = false;
    // Registered once per process; a failed RegisterClassW leaves the flag false, so the next call
    // tries again.
    if (!bRegistered) {
        WNDCLASSW wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        wc.lpszClassName = kName;
        bRegistered = ::RegisterClassW(&wc) != 0;
    }
    return kName;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCWSTR pszClass, LPCWSTR pszName, DWORD dwStyle,
                    const RECT& rc, HWND hParent, UINT nID)
{
    // A child window's menu argument carries its control ID, as GetDlgCtrlID later returns it; a
    // top-level window gets no menu.
    HMENU hMenu = (dwStyle & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)) : nullptr;
    HWND hWnd = ::CreateWindowExW(dwExStyle, pszClass, pszName, dwStyle, rc.left, rc.top,
                                  rc.right - rc.left, rc.bottom - rc.top, hParent, hMenu,
                                  ::GetModuleHandleW(nullptr), nullptr);
    if (!hWnd)
        return FALSE;
    // A window that cannot be bound is destroyed, so nothing is left without an owner.
    if (!SubclassWindow(hWnd)) {
        ::DestroyWindow(hWnd);
        return FALSE;
    }
    m_bCreated = true;
    return TRUE;
}

BOOL CWnd::DestroyWindow()
{
    return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

LRESULT CWnd::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Saving and restoring m_msgCur keeps Default() correct when a handler sends a message to its
    // own window: the nested call gets its own message, and the outer handler gets its own back.
    MSG msgPrev = m_msgCur;
    m_msgCur.hwnd = m_hWnd;
    m_msgCur.message = message;
    m_msgCur.wParam = wParam;
    m_msgCur.lParam = lParam;
    LRESULT lResult = WindowProc(message, wParam, lParam);
    m_msgCur = msgPrev;
    return lResult;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    // FALSE from the map means unhandled; lResult is then whatever default processing returns.
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper)
        return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    // Outside any handler m_msgCur is all zeros, so a call there passes message 0, WM_NULL.
    return DefWindowProc(m_msgCur.message, m_msgCur.wParam, m_msgCur.lParam);
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT& r = *pResult;
    switch (message) {
    case WM_COMMAND: {
        CWnd* pChild = FromHandlePermanent(reinterpret_cast<HWND>(lParam));
        // lParam is 0 for menu and accelerator commands, which therefore go straight to OnCommand.
        if (lParam && pChild && pChild->OnChildNotify(message, wParam, lParam, pResult))
            return TRUE;
        // r is set to 0 before OnCommand; a FALSE from it still lets WindowProc replace r with the
        // default result.
        r = 0;
        return OnCommand(wParam, lParam);
    }
    case WM_NOTIFY: {
        NMHDR* pNmhdr = reinterpret_cast<NMHDR*>(lParam);
        CWnd* pChild = FromHandlePermanent(pNmhdr->hwndFrom);
        if (pChild && pChild->OnChildNotify(message, wParam, lParam, pResult))
            return TRUE;
        r = 0;
        return OnNotify(wParam, lParam, pResult);
    }
    case WM_DRAWITEM: {
        DRAWITEMSTRUCT* pDis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        // For owner-drawn menus hwndItem holds a menu handle, not a window, so no lookup is made;
        // with no taker the message gets default processing.
        CWnd* pChild = pDis->CtlType == ODT_MENU ? nullptr : FromHandlePermanent(pDis->hwndItem);
        return pChild && pChild->OnChildNotify(message, wParam, lParam, pResult);
    }
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORMSGBOX: {
        CWnd* pChild = FromHandlePermanent(reinterpret_cast<HWND>(lParam));
        // The base OnChildNotify takes neither WM_CTLCOLORDLG nor WM_CTLCOLORMSGBOX, so both end
        // in default processing; the pChild != this test keeps a dialog, which WM_CTLCOLORDLG
        // names in lParam, from being offered its own message.
        return pChild && pChild != this && pChild->OnChildNotify(message, wParam, lParam, pResult);
    }
    case WM_PAINT:
        OnPaint();
        r = 0;
        return TRUE;
    case WM_ERASEBKGND: r = OnEraseBkgnd(reinterpret_cast<HDC>(wParam)); return TRUE;
    case WM_SIZE:
        // Width and height are unsigned words, while the WM_MOVE position below is cast through
        // short because it can be negative.
        OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        r = 0;
        return TRUE;
    case WM_MOVE:
        OnMove(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        r = 0;
        return TRUE;
    case WM_TIMER:
        OnTimer(wParam);
        r = 0;
        return TRUE;
    case WM_DESTROY:
        OnDestroy();
        r = 0;
        return TRUE;
    case WM_MOUSEMOVE:
        OnMouseMove(static_cast<UINT>(wParam), PointFromLParam(lParam));
        r = 0;
        return TRUE;
    case WM_LBUTTONDOWN:
        OnLButtonDown(static_cast<UINT>(wParam), PointFromLParam(lParam));
        r = 0;
        return TRUE;
    case WM_LBUTTONUP:
        OnLButtonUp(static_cast<UINT>(wParam), PointFromLParam(lParam));
        r = 0;
        return TRUE;
    case WM_MOUSELEAVE:
        OnMouseLeave();
        r = 0;
        return TRUE;
    case WM_CANCELMODE:
        OnCancelMode();
        r = 0;
        return TRUE;
    case WM_SETFOCUS:
        OnSetFocus(reinterpret_cast<HWND>(wParam));
        r = 0;
        return TRUE;
    case WM_KILLFOCUS:
        OnKillFocus(reinterpret_cast<HWND>(wParam));
        r = 0;
        return TRUE;
    case WM_ACTIVATE:
        OnActivate(LOWORD(wParam), reinterpret_cast<HWND>(lParam), HIWORD(wParam) != 0);
        r = 0;
        return TRUE;
    case WM_ENABLE:
        OnEnable(static_cast<BOOL>(wParam));
        r = 0;
        return TRUE;
    case WM_SETCURSOR:
        r = OnSetCursor(reinterpret_cast<HWND>(wParam), LOWORD(lParam), HIWORD(lParam));
        return TRUE;
    case WM_CAPTURECHANGED:
        OnCaptureChanged(reinterpret_cast<HWND>(lParam));
        r = 0;
        return TRUE;
    case WM_SYSCOLORCHANGE:
        OnSysColorChange();
        r = 0;
        return TRUE;
    case WM_SYSCOMMAND:
        OnSysCommand(static_cast<UINT>(wParam), lParam);
        r = 0;
        return TRUE;
    case WM_QUERYDRAGICON: r = reinterpret_cast<LRESULT>(OnQueryDragIcon()); return TRUE;
    case WM_NCCALCSIZE:
        OnNcCalcSize(static_cast<BOOL>(wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
        // Default processing inside the handler set the result; it is 0
        // unless valid-rectangle flags were asked for, which no class does.
        r = 0;
        return TRUE;
    case WM_NCPAINT:
        OnNcPaint();
        r = 0;
        return TRUE;
    case WM_NCHITTEST: r = OnNcHitTest(PointFromLParam(lParam)); return TRUE;
    case WM_NCMOUSEMOVE:
        OnNcMouseMove(static_cast<UINT>(wParam), PointFromLParam(lParam));
        r = 0;
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_COMMAND:
        // Only the notification code is passed, e.g. BN_CLICKED (0) or EN_CHANGE.
        return OnCommandReflect(HIWORD(wParam));
    case WM_NOTIFY:
        return OnNotifyReflect(reinterpret_cast<NMHDR*>(lParam), pResult);
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR: {
        // The CTLCOLOR_ index is the message's distance from WM_CTLCOLORMSGBOX: WM_CTLCOLOREDIT
        // gives 1, CTLCOLOR_EDIT, and WM_CTLCOLORSTATIC gives 6, CTLCOLOR_STATIC.
        HBRUSH hBrush = CtlColor(reinterpret_cast<HDC>(wParam), message - WM_CTLCOLORMSGBOX);
        *pResult = reinterpret_cast<LRESULT>(hBrush);
        return hBrush != nullptr;
    }
    default:
        return FALSE;
    }
}

HBRUSH CWnd::CtlColor(HDC, UINT) { return nullptr; }
BOOL CWnd::OnCommandReflect(UINT) { return FALSE; }
BOOL CWnd::OnNotifyReflect(NMHDR*, LRESULT*) { return FALSE; }

// These rely on m_msgCur, so they do default processing only when called during dispatch of their
// own message.
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(HDC) { return static_cast<BOOL>(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnMouseMove(UINT, POINT) { Default(); }
void CWnd::OnLButtonDown(UINT, POINT) { Default(); }
void CWnd::OnLButtonUp(UINT, POINT) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnSetFocus(HWND) { Default(); }
void CWnd::OnKillFocus(HWND) { Default(); }
void CWnd::OnActivate(UINT, HWND, BOOL) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
BOOL CWnd::OnSetCursor(HWND, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnCaptureChanged(HWND) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
HCURSOR CWnd::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
void CWnd::OnNcPaint() { Default(); }
LRESULT CWnd::OnNcHitTest(POINT) { return Default(); }
void CWnd::OnNcMouseMove(UINT, POINT) { Default(); }
BOOL CWnd::OnCommand(WPARAM, LPARAM) { return FALSE; }
BOOL CWnd::OnNotify(WPARAM, LPARAM, LRESULT*) { return FALSE; }

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD dwOld = GetStyle();
    // No change, e.g. removing WS_BORDER from a window without it, returns FALSE and writes
    // nothing.
    DWORD dwNew = (dwOld & ~dwRemove) | dwAdd;
    if (dwNew == dwOld)
        return FALSE;
    ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(dwNew));
    // With nFlags 0 the new style is only stored; frame changes appear after SWP_FRAMECHANGED.
    if (nFlags)
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD dwOld = GetExStyle();
    DWORD dwNew = (dwOld & ~dwRemove) | dwAdd;
    if (dwNew == dwOld)
        return FALSE;
    ::SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>(dwNew));
    if (nFlags)
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    HWND hCenter = pAlternateOwner ? pAlternateOwner->m_hWnd : nullptr;
    if (!hCenter)
        hCenter = (GetStyle() & WS_CHILD) ? GetParent() : ::GetWindow(m_hWnd, GW_OWNER);
    RECT rcArea{};
    // A top-level window is placed in screen coordinates, so it uses the owner's window rect; a
    // child is placed in its parent's client coordinates.
    if (hCenter && !(GetStyle() & WS_CHILD)) {
        ::GetWindowRect(hCenter, &rcArea);
    } else if (hCenter) {
        ::GetClientRect(hCenter, &rcArea);
    } else {
        MONITORINFO mi{};
        mi.cbSize = sizeof(mi);
        ::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTOPRIMARY), &mi);
        rcArea = mi.rcWork;
    }
    RECT rc{};
    GetWindowRect(&rc);
    int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    // Example: an area from 0 to 1920 and a width of 400 give x = 760; a window wider than the
    // area gets a negative offset and overhangs both sides equally.
    int x = rcArea.left + (rcArea.right - rcArea.left - cx) / 2;
    int y = rcArea.top + (rcArea.bottom - rcArea.top - cy) / 2;
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::ScreenToClient(RECT* pRect) const
{
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(pRect), 2);
}

void CWnd::ClientToScreen(RECT* pRect) const
{
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(pRect), 2);
}
