// The progress strip and the off-screen DC, read back from the screen.
#include <gtest/gtest.h>
#include "kxmemdc.h"
#include "kxprogress.h"
#include "testhost.h"

namespace {

// Colour of the unfilled part of the strip.
const COLORREF kRemainder = RGB(153, 217, 234);

// Creates a strip 6 pixels tall and of the given width on the shared host. It sets m_nPos directly
// and paints synchronously before the test reads pixels.
struct Strip {
    KxProgress progress;
    Strip(int cx, int nPos)
    {
        progress.CreateEx(0, L"Static", L"", WS_CHILD | WS_VISIBLE, {1, 270, 1 + cx, 276}, SharedHost(), 1004);
        progress.m_nPos = nPos;
        progress.Invalidate(FALSE);
        Repaint(progress);
    }
    // Samples the middle row, y 3, across the whole client width.
    std::vector<COLORREF> Row() const
    {
        std::vector<COLORREF> row;
        for (int x = 0; x < Width(); ++x)
            row.push_back(ClientPixel(progress, x, 3));
        return row;
    }
    // The client rectangle starts at 0, so its right edge is the width.
    int Width() const
    {
        RECT rc;
        progress.GetClientRect(&rc);
        return rc.right;
    }
};

// Runs of equal colour along a row: (start, length, colour).
struct ColorRun {
    int x;
    int n;
    COLORREF cr;
};
// Run-length encodes a row: a new run starts whenever the colour changes, and an empty row gives
// no runs.
std::vector<ColorRun> Runs(const std::vector<COLORREF>& row)
{
    std::vector<ColorRun> runs;
    for (int x = 0; x < static_cast<int>(row.size()); ++x) {
        if (runs.empty() || runs.back().cr != row[static_cast<size_t>(x)])
            runs.push_back({x, 0, row[static_cast<size_t>(x)]});
        ++runs.back().n;
    }
    return runs;
}

}  // namespace

TEST(KxProgress, ZeroPercentIsAllRemainder)
{
    Strip s(619, 0);
    // Checks every row, at every seventh column.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 619; x += 7)
            ASSERT_EQ(ClientPixel(s.progress, x, y), kRemainder) << x << "," << y;
}

// 619 / 64 is about 9.7, so the 64 bands get 9 or 10 pixels each and the last ends exactly at the
// right edge. The colours run from pure green to RGB(33, 178, 74).
TEST(KxProgress, FullStripOf619PixelsIs64BandsOf9Or10)
{
    Strip s(619, 100);
    std::vector<ColorRun> runs = Runs(s.Row());
    ASSERT_EQ(runs.size(), 64u);
    for (const ColorRun& r : runs) {
        EXPECT_TRUE(r.n == 9 || r.n == 10) << r.x << " width " << r.n;
        EXPECT_NE(r.cr, kRemainder);
    }
    EXPECT_EQ(runs[0].cr, RGB(0, 255, 0));
    EXPECT_EQ(runs[32].cr, RGB(17, 216, 38));
    EXPECT_EQ(runs[63].cr, RGB(33, 178, 74));
    EXPECT_EQ(runs[63].x + runs[63].n, 619);
    // Full height.
    EXPECT_EQ(ClientPixel(s.progress, 0, 0), RGB(0, 255, 0));
    EXPECT_EQ(ClientPixel(s.progress, 618, 5), RGB(33, 178, 74));
}

// With fewer pixels than the 64 bands, each column gets its own colour, giving 50 runs and no
// remainder-coloured gap.
TEST(KxProgress, NarrowStripDrawsOnlyOnePixelBandsWithoutGaps)
{
    Strip s(50, 100);
    std::vector<COLORREF> row = s.Row();
    std::vector<ColorRun> runs = Runs(row);
    EXPECT_EQ(runs.size(), 50u);
    for (size_t x = 0; x < row.size(); ++x)
        EXPECT_NE(row[x], kRemainder) << x;
    // Band 0 has no width at 50 pixels: x 0 is band 1's colour.
    EXPECT_EQ(row[0], RGB(0, 253, 1));
}

// 619 * 33 / 100 = 204, so x 0 to 203 are filled and x 204 onward is remainder.
TEST(KxProgress, PartialFillMeetsRemainder)
{
    // 33 % of 619 pixels: 204 filled pixels, the gradient stretched over them.
    Strip s(619, 33);
    std::vector<COLORREF> row = s.Row();
    EXPECT_NE(row[203], kRemainder);
    EXPECT_EQ(row[204], kRemainder);
    EXPECT_EQ(row[618], kRemainder);
    EXPECT_EQ(row[0], RGB(0, 255, 0));
}

// The strip answers WM_ERASEBKGND with TRUE without painting, leaving the whole area to its paint
// handler.
TEST(KxProgress, EraseBackgroundErasesNothing)
{
    Strip s(100, 0);
    EXPECT_EQ(s.progress.SendMessage(WM_ERASEBKGND, 0, 0), TRUE);
    EXPECT_STREQ(s.progress.GetRuntimeClassName(), "KxProgress");
}

// CKxMemDC collects drawing for a rectangle given in the destination's coordinates and copies it
// to the destination when it goes out of scope. The rectangle's right and bottom edges are
// exclusive, so x 60 and y 50 stay white.
TEST(CKxMemDC, OffsetRectangleDrawsAtTheSameLogicalCoordinates)
{
    HDC hScreen = ::GetDC(nullptr);
    HDC hDest = ::CreateCompatibleDC(hScreen);
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, 100, 100);
    HGDIOBJ hOld = ::SelectObject(hDest, hBitmap);
    RECT rcAll = {0, 0, 100, 100};
    ::FillRect(hDest, &rcAll, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    {
        CKxMemDC mem(hDest, {20, 30, 60, 50});
        mem.FillSolidRect({20, 30, 60, 50}, RGB(10, 20, 30));
        mem.FillSolidRect({40, 40, 41, 41}, RGB(200, 100, 50));
        // Nothing reaches the destination before the end.
        EXPECT_EQ(::GetPixel(hDest, 20, 30), RGB(255, 255, 255));
    }
    EXPECT_EQ(::GetPixel(hDest, 20, 30), RGB(10, 20, 30));
    EXPECT_EQ(::GetPixel(hDest, 59, 49), RGB(10, 20, 30));
    EXPECT_EQ(::GetPixel(hDest, 40, 40), RGB(200, 100, 50));
    EXPECT_EQ(::GetPixel(hDest, 19, 30), RGB(255, 255, 255));
    EXPECT_EQ(::GetPixel(hDest, 60, 49), RGB(255, 255, 255));
    EXPECT_EQ(::GetPixel(hDest, 20, 50), RGB(255, 255, 255));
    // The destination got its own bitmap back selected (the memory DC is gone).
    EXPECT_EQ(::GetCurrentObject(hDest, OBJ_BITMAP), hBitmap);
    ::SelectObject(hDest, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hDest);
    ::ReleaseDC(nullptr, hScreen);
}
