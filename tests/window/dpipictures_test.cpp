// The dialog's pictures at a display scale: which drawn scale is taken, and
// the exact-size copy made from it when the DPI is between the drawn ones.
#include <gtest/gtest.h>
#include "dpipictures.h"
#include "dpiscale.h"
#include "resource.h"

namespace {

TEST(DpiPictures, TakesTheSmallestDrawnScaleAtOrAboveTheDpi)
{
    const struct {
        int dpi, expected;
    } cases[] = {{72, 96}, {96, 96}, {97, 120}, {110, 120}, {120, 120}, {121, 144}, {144, 144}, {168, 192}, {192, 192}, {240, 192}, {288, 192}};
    for (const auto& c : cases)
        EXPECT_EQ(KxPictureDpi(c.dpi), c.expected) << c.dpi;
}

TEST(DpiPictures, IdsOfTheScalesKeepThe100PercentIds)
{
    EXPECT_EQ(KxPictureId(IDB_SLIDE1, 96), 129u);
    EXPECT_EQ(KxPictureId(IDB_TITLE_MINIMIZE, 96), 133u);
    EXPECT_EQ(KxPictureId(IDB_SLIDE1, 120), 129u + IDB_SCALE_STEP);
    EXPECT_EQ(KxPictureId(IDB_TITLE_CLOSE, 144), 132u + 2 * IDB_SCALE_STEP);
    EXPECT_EQ(KxPictureId(IDB_SLIDE3, 192), 131u + 3 * IDB_SCALE_STEP);
}

TEST(DpiScale, RoundsToTheNearestPixelWithHalvesUp)
{
    const struct {
        int px, dpi, expected;
    } cases[] = {{621, 96, 621}, {621, 120, 776}, {621, 144, 932}, {621, 192, 1242}, {270, 120, 338}, {26, 120, 33}, {3, 120, 4}, {6, 120, 8}, {1, 120, 1}, {1, 144, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(KxScale(c.px, c.dpi), c.expected) << c.px << " at " << c.dpi;
}

struct Loaded {
    HBITMAP h;
    int cx, cy;
};

Loaded Load(UINT id, int dpi, int frames, int cxFrame, int cy)
{
    Loaded l = {KxLoadPicture(id, dpi, frames, cxFrame, cy), 0, 0};
    BITMAP bm{};
    if (l.h && ::GetObjectW(l.h, sizeof(bm), &bm)) {
        l.cx = bm.bmWidth;
        l.cy = bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;
    }
    return l;
}

COLORREF PixelAt(HBITMAP h, int x, int y)
{
    HDC hDC = ::CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = ::SelectObject(hDC, h);
    COLORREF cr = ::GetPixel(hDC, x, y);
    ::SelectObject(hDC, hOld);
    ::DeleteDC(hDC);
    return cr;
}

TEST(DpiPictures, EveryDpiGetsTheBannerAtItsExactSize)
{
    for (int dpi : {96, 108, 120, 132, 144, 168, 192, 240}) {
        Loaded l = Load(IDB_SLIDE1, dpi, 1, 621, 270);
        ASSERT_NE(l.h, nullptr) << dpi;
        EXPECT_EQ(l.cx, KxScale(621, dpi)) << dpi;
        EXPECT_EQ(l.cy, KxScale(270, dpi)) << dpi;
        // The ground stays the frame's blue after scaling, at both corners.
        EXPECT_EQ(PixelAt(l.h, 2, 2), RGB(39, 119, 189)) << dpi;
        EXPECT_EQ(PixelAt(l.h, l.cx - 3, l.cy - 3), RGB(39, 119, 189)) << dpi;
        ::DeleteObject(l.h);
    }
}

TEST(DpiPictures, ScaledStripsKeepEachFramesKeyInItsCorner)
{
    // Between the drawn scales each frame is scaled on its own: the top-left
    // pixel of every frame, which keys it, is still that frame's ground.
    const COLORREF grounds[4] = {RGB(157, 157, 157), RGB(255, 154, 64), RGB(223, 101, 11), RGB(157, 157, 157)};
    for (int dpi : {108, 132, 168, 240}) {
        Loaded l = Load(IDB_TITLE_CLOSE, dpi, 4, 26, 24);
        ASSERT_NE(l.h, nullptr) << dpi;
        int cxFrame = KxScale(26, dpi);
        EXPECT_EQ(l.cx, 4 * cxFrame) << dpi;
        EXPECT_EQ(l.cy, KxScale(24, dpi)) << dpi;
        for (int f = 0; f < 4; ++f) {
            EXPECT_EQ(PixelAt(l.h, f * cxFrame, 0), grounds[f]) << dpi << " frame " << f;
            EXPECT_EQ(PixelAt(l.h, f * cxFrame + cxFrame - 1, l.cy - 1), grounds[f]) << dpi << " frame " << f;
        }
        ::DeleteObject(l.h);
    }
}

}  // namespace
