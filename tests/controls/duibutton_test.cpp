// The windowless title button: which frame of the strip it shows, how keyed
// frames let the parent's picture through, and that a hidden button draws
// nothing.  Drawn into memory bitmaps, so no display is needed.
#include <gtest/gtest.h>
#include <vector>
#include "duibutton.h"
#include "resource.h"

namespace {

const COLORREF kUnder = RGB(1, 2, 3);  // the parent's picture under the button

// A 32-bit memory surface whose pixels can be read back exactly.
struct Surface {
    HDC hDC;
    HBITMAP hBitmap;
    HGDIOBJ hOld;
    Surface(int cx, int cy, COLORREF crFill)
    {
        hDC = ::CreateCompatibleDC(nullptr);
        BITMAPINFO bi{};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), cx, -cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* pBits = nullptr;
        hBitmap = ::CreateDIBSection(hDC, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
        hOld = ::SelectObject(hDC, hBitmap);
        HBRUSH hBrush = ::CreateSolidBrush(crFill);
        RECT rc = {0, 0, cx, cy};
        ::FillRect(hDC, &rc, hBrush);
        ::DeleteObject(hBrush);
    }
    ~Surface()
    {
        ::SelectObject(hDC, hOld);
        if (hBitmap)
            ::DeleteObject(hBitmap);
        ::DeleteDC(hDC);
    }
    // Gives the bitmap away (deselected), e.g. to a CBitmap.
    HBITMAP Release()
    {
        ::SelectObject(hDC, hOld);
        HBITMAP h = hBitmap;
        hBitmap = nullptr;
        return h;
    }
    COLORREF At(int x, int y) const { return ::GetPixel(hDC, x, y); }
};

// A copy of a bitmap's pixels (the bitmap itself stays free to be selected
// into the button's DC: a bitmap can be in one DC only).
struct BitmapPixels {
    int m_cx = 0;
    std::vector<COLORREF> m_pixels;
    explicit BitmapPixels(HBITMAP hBitmap)
    {
        BITMAP bm{};
        ::GetObjectW(hBitmap, sizeof(bm), &bm);
        m_cx = bm.bmWidth;
        HDC hDC = ::CreateCompatibleDC(nullptr);
        HGDIOBJ hOld = ::SelectObject(hDC, hBitmap);
        for (int y = 0; y < bm.bmHeight; ++y)
            for (int x = 0; x < bm.bmWidth; ++x)
                m_pixels.push_back(::GetPixel(hDC, x, y));
        ::SelectObject(hDC, hOld);
        ::DeleteDC(hDC);
    }
    COLORREF At(int x, int y) const { return m_pixels[static_cast<size_t>(y * m_cx + x)]; }
};

// A strip of frames 10 x 4: each frame's ground is its own colour, with one
// pixel of the next frame's ground at (5, 2), so a key taken from anything
// but the frame's own top-left pixel shows.
HBITMAP MakeStrip(int nFrames, const COLORREF* pGrounds)
{
    Surface s(10 * nFrames, 4, RGB(0, 0, 0));
    for (int f = 0; f < nFrames; ++f) {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 10; ++x)
                ::SetPixel(s.hDC, 10 * f + x, y, pGrounds[f]);
        ::SetPixel(s.hDC, 10 * f + 5, 2, pGrounds[(f + 1) % nFrames]);
    }
    return s.Release();
}

struct FrameCase {
    UINT nFrames;
    BOOL bHover, bPressed, bDisabled;
    UINT nExpected;
};

}  // namespace

class DuiFrameChoice : public ::testing::TestWithParam<FrameCase> {};

TEST_P(DuiFrameChoice, ShowsTheFrameOfTheState)
{
    const FrameCase& c = GetParam();
    const COLORREF grounds[4] = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200), RGB(200, 200, 0)};
    CBitmap strip;
    strip.Attach(MakeStrip(static_cast<int>(c.nFrames), grounds));
    CDUIButton button;
    button.m_pBitmap = &strip;
    button.m_nFrames = c.nFrames;
    button.m_rect = {3, 2, 13, 6};
    button.m_bHover = c.bHover;
    button.m_bPressed = c.bPressed;
    button.m_bDisabled = c.bDisabled;
    EXPECT_EQ(button.CurrentFrame(), c.nExpected);

    Surface s(20, 10, kUnder);
    button.Draw(s.hDC);
    EXPECT_EQ(s.At(3, 2), grounds[c.nExpected]);
    EXPECT_EQ(s.At(12, 5), grounds[c.nExpected]);
    EXPECT_EQ(s.At(2, 2), kUnder);
    EXPECT_EQ(s.At(13, 5), kUnder);
}

INSTANTIATE_TEST_SUITE_P(Strips, DuiFrameChoice,
                         ::testing::Values(
                             // 4 frames: disabled wins, then pressed, then hover.
                             FrameCase{4, FALSE, FALSE, FALSE, 0}, FrameCase{4, TRUE, FALSE, FALSE, 1},
                             FrameCase{4, TRUE, TRUE, FALSE, 2}, FrameCase{4, FALSE, TRUE, FALSE, 2},
                             FrameCase{4, TRUE, TRUE, TRUE, 3}, FrameCase{4, FALSE, FALSE, TRUE, 3},
                             // 3 frames: disabled needs a fourth frame.
                             FrameCase{3, FALSE, FALSE, TRUE, 0}, FrameCase{3, TRUE, FALSE, TRUE, 1},
                             FrameCase{3, FALSE, TRUE, TRUE, 2}, FrameCase{3, TRUE, FALSE, FALSE, 1},
                             // 2 frames: pressed needs a third.
                             FrameCase{2, TRUE, TRUE, FALSE, 1}, FrameCase{2, FALSE, TRUE, FALSE, 0},
                             // 1 frame: hover shows frame 0.
                             FrameCase{1, TRUE, FALSE, FALSE, 0}, FrameCase{1, TRUE, TRUE, TRUE, 0}));

TEST(CDUIButton, KeyIsTheTopLeftPixelOfTheDrawnFrame)
{
    const COLORREF grounds[3] = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200)};
    CBitmap strip;
    strip.Attach(MakeStrip(3, grounds));
    CDUIButton button;
    button.m_pBitmap = &strip;
    button.m_nFrames = 3;
    button.m_rect = {0, 0, 10, 4};
    button.m_nTransMask = 2;  // frame 1 keyed
    button.m_bHover = TRUE;

    Surface s(10, 4, kUnder);
    button.Draw(s.hDC);
    // Frame 1's ground is its key: the parent shows; the pixel of frame 2's
    // ground stays.
    EXPECT_EQ(s.At(0, 0), kUnder);
    EXPECT_EQ(s.At(9, 3), kUnder);
    EXPECT_EQ(s.At(5, 2), grounds[2]);

    // Frame 0 is not keyed: copied as it is.
    button.m_bHover = FALSE;
    button.Draw(s.hDC);
    EXPECT_EQ(s.At(0, 0), grounds[0]);
    EXPECT_EQ(s.At(5, 2), grounds[1]);
}

// The installer's close strip (frames 0 and 3 keyed): every pixel of the
// drawn frame is the strip's pixel, or the parent's where the strip has the
// key colour at the frame's top-left pixel.
TEST(CDUIButton, InstallerCloseStripKeysDisabledAndNormalFramesOnly)
{
    CBitmap strip;
    ASSERT_TRUE(strip.LoadBitmap(IDB_TITLE_CLOSE));
    BITMAP bm{};
    strip.GetBitmap(&bm);
    ASSERT_EQ(bm.bmWidth, 104);
    BitmapPixels src(strip);

    CDUIButton button;
    button.m_pBitmap = &strip;
    button.m_nFrames = 4;
    button.m_nTransMask = 9;
    button.m_rect = {5, 3, 5 + 26, 3 + 24};
    struct {
        BOOL bHover, bPressed, bDisabled;
        int nFrame;
        bool bKeyed;
    } states[] = {
        {FALSE, FALSE, FALSE, 0, true}, {TRUE, FALSE, FALSE, 1, false}, {TRUE, TRUE, FALSE, 2, false}, {TRUE, TRUE, TRUE, 3, true}};
    for (const auto& st : states) {
        button.m_bHover = st.bHover;
        button.m_bPressed = st.bPressed;
        button.m_bDisabled = st.bDisabled;
        Surface s(40, 30, kUnder);
        button.Draw(s.hDC);
        int xSrc = 26 * st.nFrame;
        COLORREF crKey = src.At(xSrc, 0);
        int nUnder = 0;
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 26; ++x) {
                COLORREF crSrc = src.At(xSrc + x, y);
                COLORREF crWant = (st.bKeyed && crSrc == crKey) ? kUnder : crSrc;
                nUnder += crWant == kUnder;
                ASSERT_EQ(s.At(5 + x, 3 + y), crWant) << "frame " << st.nFrame << " at " << x << "," << y;
            }
        }
        EXPECT_EQ(nUnder > 0, st.bKeyed) << "frame " << st.nFrame;
        EXPECT_EQ(s.At(4, 3), kUnder);
        EXPECT_EQ(s.At(31, 26), kUnder);
    }
}

TEST(CDUIButton, HiddenButtonDrawsNothingEvenWhenHovered)
{
    const COLORREF grounds[2] = {RGB(200, 0, 0), RGB(0, 200, 0)};
    CBitmap strip;
    strip.Attach(MakeStrip(2, grounds));
    CDUIButton button;
    button.m_pBitmap = &strip;
    button.m_nFrames = 2;
    button.m_rect = {0, 0, 10, 4};
    button.m_bHover = TRUE;
    button.m_bShown = FALSE;
    Surface s(10, 4, kUnder);
    button.Draw(s.hDC);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(s.At(x, y), kUnder) << x << "," << y;
}
