// CWnd: a C++ object bound to one window.
//
// Every window of the layer runs through one window procedure, which finds the
// object by its handle and calls WindowProc.  WindowProc hands the message to
// OnWndMsg, the message map: a switch that calls a typed virtual handler per
// message.  A class "maps" a message by overriding its handler; a handler that
// is not overridden does default processing.  Inside a handler:
//   Default()          default processing of the current message (the window
//                      class's own procedure for a subclassed control,
//                      DefWindowProc otherwise);
//   Base::OnXxx(...)   base-class processing, a separate call.
// Messages without a typed handler are mapped by overriding OnWndMsg and
// calling the base's OnWndMsg for the rest.
//
// Notifications that a control sends to its parent (WM_COMMAND, WM_NOTIFY,
// WM_DRAWITEM, WM_CTLCOLOR*) are first offered back to the control object
// (OnChildNotify); only when the control does not take them does the parent
// handle them.
#pragma once
#include <windows.h>

class CWnd {
public:
    CWnd() = default;
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // The object bound to a window, or nullptr.
    static CWnd* FromHandlePermanent(HWND hWnd);
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    // Binds the object to an existing window and routes its messages through
    // the layer, then calls PreSubclassWindow (so that the messages a control
    // causes while it prepares itself already reach its handlers).
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();
    // Creates a window of any class and subclasses it; the object destroys it.
    BOOL CreateEx(DWORD dwExStyle, LPCWSTR pszClass, LPCWSTR pszName, DWORD dwStyle,
                  const RECT& rc, HWND hParent, UINT nID);
    BOOL DestroyWindow();
    // Name of an always-registered window class whose windows draw nothing
    // themselves, for hosts made with CreateEx.
    static LPCWSTR PlainClassName();

    virtual void PreSubclassWindow() {}
    // Called by the modal loop for every message aimed at this window or one
    // of its children before it is dispatched; TRUE swallows the message.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // A notification this control sent to its parent, offered back to it.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Default();
    virtual void PostNcDestroy() {}
    virtual const char* GetRuntimeClassName() const { return "CWnd"; }

    // Reflected notifications (from OnChildNotify).  A null brush, or FALSE,
    // leaves the message to the parent.
    virtual HBRUSH CtlColor(HDC hDC, UINT nCtlColor);
    virtual BOOL OnCommandReflect(UINT nCode);
    virtual BOOL OnNotifyReflect(NMHDR* pNmhdr, LRESULT* pResult);

    // Typed handlers; each does default processing unless overridden.
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(HDC hDC);
    virtual void OnSize(UINT nType, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnTimer(UINT_PTR nIDEvent);
    virtual void OnDestroy();
    virtual void OnMouseMove(UINT nFlags, POINT point);
    virtual void OnLButtonDown(UINT nFlags, POINT point);
    virtual void OnLButtonUp(UINT nFlags, POINT point);
    virtual void OnMouseLeave();
    virtual void OnCancelMode();
    virtual void OnSetFocus(HWND hOldWnd);
    virtual void OnKillFocus(HWND hNewWnd);
    virtual void OnActivate(UINT nState, HWND hOther, BOOL bMinimized);
    virtual void OnEnable(BOOL bEnable);
    virtual BOOL OnSetCursor(HWND hWnd, UINT nHitTest, UINT message);
    virtual void OnCaptureChanged(HWND hWnd);
    virtual void OnSysColorChange();
    virtual void OnSysCommand(UINT nID, LPARAM lParam);
    virtual HCURSOR OnQueryDragIcon();
    virtual void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* pParams);
    virtual void OnNcPaint();
    virtual LRESULT OnNcHitTest(POINT point);
    virtual void OnNcMouseMove(UINT nHitTest, POINT point);
    // WM_COMMAND / WM_NOTIFY that the sending control did not take;
    // FALSE gives default processing.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);

    // Window helpers.
    BOOL IsWindow() const { return m_hWnd && ::IsWindow(m_hWnd); }
    void SetWindowText(LPCWSTR pszText) { ::SetWindowTextW(m_hWnd, pszText); }
    int GetWindowText(LPWSTR pszBuffer, int nMaxCount) const { return ::GetWindowTextW(m_hWnd, pszBuffer, nMaxCount); }
    int GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }
    BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    void MoveWindow(int x, int y, int cx, int cy, BOOL bRepaint = TRUE) { ::MoveWindow(m_hWnd, x, y, cx, cy, bRepaint); }
    void MoveWindow(const RECT& rc, BOOL bRepaint = TRUE)
    {
        MoveWindow(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, bRepaint);
    }
    BOOL SetWindowPos(HWND hAfter, int x, int y, int cx, int cy, UINT nFlags)
    {
        return ::SetWindowPos(m_hWnd, hAfter, x, y, cx, cy, nFlags);
    }
    void Invalidate(BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
    void InvalidateRect(const RECT* pRect, BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, pRect, bErase); }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_STYLE)); }
    DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE)); }
    // Remove, then add style bits; nFlags other than 0 also runs SetWindowPos
    // with them (SWP_FRAMECHANGED to recompute the frame).
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse) { return ::SetTimer(m_hWnd, nIDEvent, nElapse, nullptr); }
    BOOL KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }
    HMENU GetSystemMenu(BOOL bRevert) const { return ::GetSystemMenu(m_hWnd, bRevert); }
    // Centres on the alternate owner, else the owner or parent, else the work
    // area of the window's monitor.
    void CenterWindow(CWnd* pAlternateOwner = nullptr);
    HWND SetCapture() { return ::SetCapture(m_hWnd); }
    static HWND GetCapture() { return ::GetCapture(); }
    static BOOL ReleaseCapture() { return ::ReleaseCapture(); }
    HWND SetFocus() { return ::SetFocus(m_hWnd); }
    void GetClientRect(RECT* pRect) const { ::GetClientRect(m_hWnd, pRect); }
    void GetWindowRect(RECT* pRect) const { ::GetWindowRect(m_hWnd, pRect); }
    void ScreenToClient(POINT* pPoint) const { ::ScreenToClient(m_hWnd, pPoint); }
    void ScreenToClient(RECT* pRect) const;
    void ClientToScreen(POINT* pPoint) const { ::ClientToScreen(m_hWnd, pPoint); }
    void ClientToScreen(RECT* pRect) const;
    HWND GetParent() const { return ::GetParent(m_hWnd); }
    HWND GetDlgItem(int nID) const { return ::GetDlgItem(m_hWnd, nID); }
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageW(m_hWnd, message, wParam, lParam);
    }
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::PostMessageW(m_hWnd, message, wParam, lParam);
    }
    HICON SetIcon(HICON hIcon, BOOL bBigIcon)
    {
        return reinterpret_cast<HICON>(SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL,
                                                   reinterpret_cast<LPARAM>(hIcon)));
    }
    void SetFont(HFONT hFont, BOOL bRedraw = TRUE)
    {
        SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), bRedraw);
    }
    HFONT GetFont() const { return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)); }

    HWND m_hWnd = nullptr;

protected:
    // Binds without PreSubclassWindow (dialogs bind themselves at WM_INITDIALOG).
    BOOL Bind(HWND hWnd);

private:
    friend LRESULT CALLBACK KxWndProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    void Unbind();

    WNDPROC m_pfnSuper = nullptr;  // the window's procedure before subclassing
    bool m_bCreated = false;       // made by CreateEx: the object destroys it
    MSG m_msgCur{};                // the message Default() passes on
};

LRESULT CALLBACK KxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
