#include "dpipictures.h"
#include "dpiscale.h"
#include "kxwinclass.h"
#include "resource.h"

namespace {
const int kPictureDpis[] = {96, 120, 144, 192};

HBITMAP LoadDib(UINT nId)
{
    return static_cast<HBITMAP>(
        ::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

// A copy of hSource with nFrames frames of cxFrame x cy, each frame
// stretched on its own with HALFTONE.
HBITMAP ScaleFrames(HBITMAP hSource, int nFrames, int cxFrame, int cy)
{
    BITMAP bm{};
    ::GetObjectW(hSource, sizeof(bm), &bm);
    int cxSourceFrame = bm.bmWidth / nFrames, cySource = bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = cxFrame * nFrames;
    bi.bmiHeader.biHeight = cy;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    HBITMAP hScaled = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (!hScaled)
        return nullptr;
    HDC hSrc = ::CreateCompatibleDC(nullptr), hDst = ::CreateCompatibleDC(nullptr);
    HGDIOBJ hOldSrc = ::SelectObject(hSrc, hSource), hOldDst = ::SelectObject(hDst, hScaled);
    ::SetStretchBltMode(hDst, HALFTONE);
    ::SetBrushOrgEx(hDst, 0, 0, nullptr);
    for (int i = 0; i < nFrames; ++i)
        ::StretchBlt(hDst, i * cxFrame, 0, cxFrame, cy, hSrc, i * cxSourceFrame, 0, cxSourceFrame, cySource, SRCCOPY);
    ::SelectObject(hSrc, hOldSrc);
    ::SelectObject(hDst, hOldDst);
    ::DeleteDC(hSrc);
    ::DeleteDC(hDst);
    return hScaled;
}
}  // namespace

int KxPictureDpi(int nDpi)
{
    for (int nPictureDpi : kPictureDpis) {
        if (nPictureDpi >= nDpi)
            return nPictureDpi;
    }
    return kPictureDpis[3];
}

UINT KxPictureId(UINT nId, int nPictureDpi)
{
    for (UINT i = 0; i < 4; ++i) {
        if (kPictureDpis[i] == nPictureDpi)
            return nId + i * IDB_SCALE_STEP;
    }
    return nId;
}

HBITMAP KxLoadPicture(UINT nId, int nDpi, int nFrames, int cxFrame, int cy)
{
    int nPictureDpi = KxPictureDpi(nDpi);
    HBITMAP hPicture = LoadDib(KxPictureId(nId, nPictureDpi));
    if (!hPicture) {
        // A scale missing from the resources: the 100 % picture stands in.
        nPictureDpi = KX_BASE_DPI;
        hPicture = LoadDib(nId);
    }
    if (!hPicture || nPictureDpi == nDpi)
        return hPicture;
    HBITMAP hScaled = ScaleFrames(hPicture, nFrames, KxScale(cxFrame, nDpi), KxScale(cy, nDpi));
    ::DeleteObject(hPicture);
    return hScaled;
}
