// CGdiplusSession: GDI+ started for the life of the object.  gdiplus.dll is
// taken from the system folder at run time rather than imported, so that a
// file of that name beside the installer is never loaded.
#pragma once
#include <windows.h>

class CGdiplusSession {
public:
    CGdiplusSession();
    ~CGdiplusSession();
    CGdiplusSession(const CGdiplusSession&) = delete;
    CGdiplusSession& operator=(const CGdiplusSession&) = delete;

    bool IsStarted() const { return m_token != 0; }

private:
    HMODULE m_hModule = nullptr;
    ULONG_PTR m_token = 0;
};
