/*
 * Loads the dialog's bitmaps for a display DPI. KxPictureDpi picks one of four drawn scales, and
 * KxPictureId turns that scale into a resource id offset in steps of IDB_SCALE_STEP.
 * KxLoadDrawnPicture then reads either the plain bitmap resource or a zlib-compressed RCDATA copy
 * of a bitmap file. KxLoadPicture falls back to the 96 DPI picture when a scale is missing, and
 * stretches frame by frame whenever the drawn scale differs from the DPI. Each bitmap handed out
 * is a DIB section the caller deletes.
 */
#include "dpipictures.h"
#include <zlib.h>
#include <cstring>
#include <vector>
#include "dpiscale.h"
#include "kxwinclass.h"
#include "resource.h"

namespace {
// The index of a DPI here is its resource id offset. KxPictureDpi needs the ascending order.
const int kPictureDpis[] = {96, 120, 144, 192};

// A 24-bit bitmap file in memory as a DIB section; null unless the file is
// whole and of that kind.
HBITMAP DibFromFile(const BYTE* pFile, ULONG cbFile)
{
    BITMAPFILEHEADER bf;
    BITMAPINFOHEADER bi;
    if (cbFile < sizeof(bf) + sizeof(bi))
        return nullptr;
    std::memcpy(&bf, pFile, sizeof(bf));
    std::memcpy(&bi, pFile + sizeof(bf), sizeof(bi));
    // Only uncompressed 24-bit pictures up to 16384 pixels a side are taken. These limits keep the
    // row and size arithmetic below within 32 bits (at most 49152 bytes times 16384 rows). A
    // negative height marks a top-down bitmap.
    if (bf.bfType != 0x4D42 || bi.biBitCount != 24 || bi.biCompression != BI_RGB || bi.biWidth <= 0 ||
        bi.biHeight == 0 || bi.biWidth > 16384 || bi.biHeight > 16384 || bi.biHeight < -16384)
        return nullptr;
    // Rows pad to a multiple of 4 bytes: a width of 10 gives (240 + 31) / 32 * 4 = 32 bytes.
    ULONG cbRow = ((static_cast<ULONG>(bi.biWidth) * 24 + 31) / 32) * 4;
    ULONG cbBits = cbRow * static_cast<ULONG>(bi.biHeight < 0 ? -bi.biHeight : bi.biHeight);
    // The check is split in two so that bfOffBits plus cbBits cannot wrap around.
    if (bf.bfOffBits > cbFile || cbFile - bf.bfOffBits < cbBits)
        return nullptr;
    BITMAPINFO info{};
    info.bmiHeader = bi;
    // The file may declare a larger header; info holds only a BITMAPINFOHEADER and is described as
    // one.
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    void* pBits = nullptr;
    HBITMAP hBitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pBits, nullptr, 0);
    // The pixels are copied unchanged, because the header's height sign, and so the row order, is
    // kept.
    if (hBitmap)
        std::memcpy(pBits, pFile + bf.bfOffBits, cbBits);
    return hBitmap;
}

// A compressed bitmap resource: its length (4 bytes, little-endian), then
// the zlib stream of the bitmap file.
HBITMAP LoadCompressedDib(HRSRC hRes)
{
    HINSTANCE hModule = AfxGetResourceHandle();
    DWORD cbRes = ::SizeofResource(hModule, hRes);
    HGLOBAL hData = ::LoadResource(hModule, hRes);
    const BYTE* pRes = hData ? static_cast<const BYTE*>(::LockResource(hData)) : nullptr;
    if (!pRes || cbRes < 4)
        return nullptr;
    // The length is assembled byte by byte, so the resource needs no alignment.
    uLongf cbFile = pRes[0] | (pRes[1] << 8) | (pRes[2] << 16) | (static_cast<uLongf>(pRes[3]) << 24);
    // The 64 MB cap bounds the buffer that the resource's own length claim would allocate.
    if (cbFile > 64u << 20)
        return nullptr;
    std::vector<BYTE> file(cbFile);
    // uncompress writes the produced length back into cbFile, so a stream yielding fewer bytes
    // than announced is refused.
    if (uncompress(file.data(), &cbFile, pRes + 4, cbRes - 4) != Z_OK || cbFile != file.size())
        return nullptr;
    return DibFromFile(file.data(), static_cast<ULONG>(cbFile));
}

// A copy of hSource with nFrames frames of cxFrame x cy, each frame
// stretched on its own with HALFTONE.
HBITMAP ScaleFrames(HBITMAP hSource, int nFrames, int cxFrame, int cy)
{
    BITMAP bm{};
    ::GetObjectW(hSource, sizeof(bm), &bm);
    // Source frames are the width divided by nFrames; columns left over at the right are never
    // drawn.
    int cxSourceFrame = bm.bmWidth / nFrames, cySource = bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = cxFrame * nFrames;
    // A positive height makes the scaled bitmap bottom-up.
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
    // Each frame is stretched on its own, so its edge pixels never blend with the neighbouring
    // frame.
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
    // Gives the smallest scale at or above nDpi: 110 gives 120, and 168 gives 192.
    for (int nPictureDpi : kPictureDpis) {
        if (nPictureDpi >= nDpi)
            return nPictureDpi;
    }
    // Anything above 192, such as 240, gets the largest drawn scale, 192.
    return kPictureDpis[3];
}

UINT KxPictureId(UINT nId, int nPictureDpi)
{
    // A DPI not in the table leaves nId, which loads the 96 DPI picture.
    for (UINT i = 0; i < 4; ++i) {
        if (kPictureDpis[i] == nPictureDpi)
            return nId + i * IDB_SCALE_STEP;
    }
    return nId;
}

HBITMAP KxLoadDrawnPicture(UINT nId, int nPictureDpi)
{
    UINT nScaledId = KxPictureId(nId, nPictureDpi);
    // The 96 DPI picture is an ordinary bitmap resource; the other scales are compressed RCDATA.
    if (nScaledId == nId)
        return static_cast<HBITMAP>(
            ::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    HRSRC hRes = ::FindResourceW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nScaledId), RT_RCDATA);
    return hRes ? LoadCompressedDib(hRes) : nullptr;
}

HBITMAP KxLoadPicture(UINT nId, int nDpi, int nFrames, int cxFrame, int cy)
{
    int nPictureDpi = KxPictureDpi(nDpi);
    HBITMAP hPicture = KxLoadDrawnPicture(nId, nPictureDpi);
    if (!hPicture) {
        // A scale missing from the resources: the 100 % picture stands in.
        nPictureDpi = KX_BASE_DPI;
        hPicture = KxLoadDrawnPicture(nId, nPictureDpi);
    }
    // A picture drawn exactly for nDpi, say 144 for 144, is returned unscaled.
    if (!hPicture || nPictureDpi == nDpi)
        return hPicture;
    // Frame sizes given at 96 DPI are scaled to nDpi. The drawn picture is deleted, so the caller
    // owns only hScaled, which is null if scaling fails.
    HBITMAP hScaled = ScaleFrames(hPicture, nFrames, KxScale(cxFrame, nDpi), KxScale(cy, nDpi));
    ::DeleteObject(hPicture);
    return hScaled;
}
