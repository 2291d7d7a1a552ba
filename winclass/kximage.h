// A bitmap picture with its size, owning its bitmap: holds a banner slide
// loaded as a DIB section and draws it onto a DC.
#pragma once
#include <windows.h>

class CImage {
public:
    CImage() = default;
    ~CImage() { Destroy(); }
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    // Takes ownership of the bitmap (a previous one is deleted first).
    void Attach(HBITMAP hBitmap);
    // Gives up ownership; the image is empty afterwards.
    HBITMAP Detach();
    void Destroy();
    bool IsNull() const { return m_hBitmap == nullptr; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    operator HBITMAP() const { return m_hBitmap; }

    // Copies the whole picture to (x, y) of the DC.
    BOOL BitBlt(HDC hDestDC, int x, int y, DWORD dwRop = SRCCOPY) const;

private:
    HBITMAP m_hBitmap = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
};
