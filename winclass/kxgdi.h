// Owning wrappers of GDI objects: each deletes the handle it holds when it is
// destroyed, so a control's long-lived font, brush or region cannot leak.
#pragma once
#include <windows.h>

// Holds at most one GDI handle of any kind; a null m_hObject means empty.
class CGdiObject {
public:
    CGdiObject() = default;
    // Virtual, so deleting a derived wrapper through a base pointer still deletes its handle.
    virtual ~CGdiObject() { DeleteObject(); }
    // Copying is forbidden because two wrappers of one handle would both delete it.
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    BOOL Attach(HGDIOBJ hObject);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    // Returns the number of bytes written, or 0 on failure, for example when the wrapper is empty.
    int GetObject(int nCount, void* pObject) const { return ::GetObjectW(m_hObject, nCount, pObject); }

    // Public: assigning it directly skips Attach, so the handle held before is not deleted.
    HGDIOBJ m_hObject = nullptr;
};

class CBitmap : public CGdiObject {
public:
    // From the resource module (the application's own executable).
    BOOL LoadBitmap(UINT nIDResource);
    BOOL CreateCompatibleBitmap(HDC hDC, int nWidth, int nHeight);
    int GetBitmap(BITMAP* pBitmap) const { return GetObject(sizeof(BITMAP), pBitmap); }
    // Lets the wrapper stand in for the handle in Win32 calls; the object keeps ownership.
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
};

class CFont : public CGdiObject {
public:
    BOOL CreateFontIndirect(const LOGFONTW* pLogFont);
    int GetLogFont(LOGFONTW* pLogFont) const { return GetObject(sizeof(LOGFONTW), pLogFont); }
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    // A failed creation leaves the brush empty; check GetSafeHandle.
    explicit CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
    BOOL CreateSolidBrush(COLORREF crColor);
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }
    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
};

class CRgn : public CGdiObject {
public:
    BOOL CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3);
    BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
};
