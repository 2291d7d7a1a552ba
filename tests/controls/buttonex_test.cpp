// The skinned button: faces and captions per state, shape, click rules.
#include <gtest/gtest.h>
#include "buttonex.h"
#include "drawhelpers.h"
#include "testhost.h"

namespace {

// Control ID given to each test button; the host's Clicks(kId) counts the clicks reported for it.
const UINT kId = 1;

// Fixture for one CButtonEx on the shared host: clearing the host's records first makes Clicks
// count only this test, and the destructor drops any capture and moves the cursor to a fixed
// screen point.
struct Button {
    CButtonEx button;
    HWND hHost;
    // The default rectangle makes the button 150 x 40 pixels, so (75, 20) used by Hover is its
    // centre.
    explicit Button(const wchar_t* pszText = L"国国", RECT rc = {20, 20, 170, 60})
    {
        TestHost& host = SharedHost();
        host.ClearRecords();
        hHost = host;
        button.CreateEx(0, L"Button", L"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, rc, host, kId);
        button.SetWindowText(pszText);
        PumpMessages(20);  // the posted WM_SIZE lays the button out
    }
    ~Button()
    {
        ::ReleaseCapture();
        ::SetCursorPos(600, 400);
    }
    // Repaints first so the pixel reflects the current state, then samples (3, 3), near the
    // top-left and away from the centred caption.
    COLORREF Face()
    {
        Repaint(button);
        return ClientPixel(button, 3, 3);
    }
    bool ShowsColour(COLORREF cr)
    {
        int cx, cy;
        for (COLORREF px : ClientPixels(button, &cx, &cy))
            if (px == cr)
                return true;
        return false;
    }
    void Hover()
    {
        // Moves the real cursor as well as sending the message, because the hot state can come
        // from a hit test of the cursor position rather than from the message coordinates.
        CursorToClient(button, 75, 20);
        SendMouse(button, WM_MOUSEMOVE, 75, 20);
    }
};

// Expected faces per palette: in every set hover equals MixColor(back, white, 60) and pressed
// equals MixColor(back, black, 80), e.g. orange green 139*0.8 = 111.2 gives 111.
struct ColourSet {
    COLORREF back, caption, hover, pressed;
};

}  // namespace

// MixColor(a, b, p) takes p percent of a and the rest of b per channel, dropping fractions: green
// 121*0.6 + 255*0.4 = 174.6 is expected as 174, and 100 and 0 return a and b unchanged.
TEST(MixColor, ChannelsMixByPercent)
{
    EXPECT_EQ(MixColor(RGB(19, 121, 184), RGB(255, 255, 255), 60), RGB(113, 174, 212));
    EXPECT_EQ(MixColor(RGB(19, 121, 184), RGB(0, 0, 0), 80), RGB(15, 96, 147));
    EXPECT_EQ(MixColor(RGB(10, 20, 30), RGB(50, 60, 70), 100), RGB(10, 20, 30));
    EXPECT_EQ(MixColor(RGB(10, 20, 30), RGB(50, 60, 70), 0), RGB(50, 60, 70));
}

class ButtonFaces : public ::testing::TestWithParam<ColourSet> {};

TEST_P(ButtonFaces, NormalHoverPressedDisabled)
{
    const ColourSet& c = GetParam();
    Button b;
    b.button.SetTextFont(700, 12);
    b.button.SetBackColor(c.back);
    b.button.SetCaptionColor(c.caption);

    EXPECT_EQ(ColorText(b.Face()), ColorText(c.back)) << "normal";
    EXPECT_TRUE(b.ShowsColour(c.caption));

    b.Hover();
    EXPECT_EQ(ColorText(b.Face()), ColorText(c.hover)) << "hovered";

    SendMouse(b.button, WM_LBUTTONDOWN, 75, 20, MK_LBUTTON);
    EXPECT_EQ(b.button.GetCapture(), b.button.m_hWnd);
    EXPECT_EQ(ColorText(b.Face()), ColorText(c.pressed)) << "pressed";
    // Released before disabling so the disabled face is checked without a press in progress.
    SendMouse(b.button, WM_LBUTTONUP, 75, 20);

    // Disabled: the face returns to the back colour and the caption turns grey (160, 160, 160), so
    // the caption colour is gone from every pixel.
    b.button.EnableWindow(FALSE);
    EXPECT_EQ(ColorText(b.Face()), ColorText(c.back)) << "disabled";
    EXPECT_TRUE(b.ShowsColour(RGB(160, 160, 160)));
    EXPECT_FALSE(b.ShowsColour(c.caption));
}

INSTANTIATE_TEST_SUITE_P(InstallerColours, ButtonFaces,
                         ::testing::Values(
                             ColourSet{RGB(19, 121, 184), RGB(255, 255, 255), RGB(113, 174, 212), RGB(15, 96, 147)},
                             ColourSet{RGB(255, 139, 49), RGB(255, 255, 255), RGB(255, 185, 131), RGB(204, 111, 39)},
                             ColourSet{RGB(244, 249, 255), RGB(0, 0, 0), RGB(248, 251, 255), RGB(195, 199, 204)}));

TEST(CButtonEx, DefaultsAreOrangeWithWhiteCaptionAndOwnerDrawStyle)
{
    Button b;
    EXPECT_EQ(ColorText(b.Face()), ColorText(RGB(255, 139, 49)));
    // Only the type bits are compared: the button ends up owner drawn although it was created as
    // BS_PUSHBUTTON.
    EXPECT_EQ(b.button.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
}

TEST(CButtonEx, PressDragOutReleaseGivesNoClickAndFreesCapture)
{
    Button b;
    b.Hover();
    SendMouse(b.button, WM_LBUTTONDOWN, 75, 20, MK_LBUTTON);
    ASSERT_EQ(b.button.GetCapture(), b.button.m_hWnd);
    // x = 300 lies beyond the 150-pixel width, for both the real cursor and the message.
    CursorToClient(b.button, 300, 20);
    SendMouse(b.button, WM_MOUSEMOVE, 300, 20, MK_LBUTTON);
    SendMouse(b.button, WM_LBUTTONUP, 300, 20);
    PumpMessages(20);
    EXPECT_EQ(SharedHost().Clicks(kId), 0);
    EXPECT_EQ(::GetCapture(), nullptr);

    // Dragging back in before the release clicks.
    SendMouse(b.button, WM_MOUSELEAVE, 0, 0);
    // Hover again after the leave so the second press starts from the hot state.
    b.Hover();
    SendMouse(b.button, WM_LBUTTONDOWN, 75, 20, MK_LBUTTON);
    CursorToClient(b.button, 300, 20);
    SendMouse(b.button, WM_MOUSEMOVE, 300, 20, MK_LBUTTON);
    CursorToClient(b.button, 70, 18);
    SendMouse(b.button, WM_MOUSEMOVE, 70, 18, MK_LBUTTON);
    SendMouse(b.button, WM_LBUTTONUP, 70, 18);
    PumpMessages(20);
    EXPECT_EQ(SharedHost().Clicks(kId), 1);
}

TEST(CButtonEx, ReleaseInsideClicksOnce)
{
    Button b;
    b.Hover();
    SendMouse(b.button, WM_LBUTTONDOWN, 75, 20, MK_LBUTTON);
    SendMouse(b.button, WM_LBUTTONUP, 75, 20);
    PumpMessages(20);
    EXPECT_EQ(SharedHost().Clicks(kId), 1);
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST(CButtonEx, PressWithoutEnteringShowsPlainBackground)
{
    // A press that arrives before any mouse move: the hot part comes from the
    // hit test, so the face is the pressed face only with the cursor inside.
    Button b;
    b.button.SetBackColor(RGB(19, 121, 184));
    // Only the real cursor is outside; the message point (75, 20) is the centre.
    CursorToClient(b.button, 300, 20);
    SendMouse(b.button, WM_LBUTTONDOWN, 75, 20, MK_LBUTTON);
    EXPECT_EQ(ColorText(b.Face()), ColorText(RGB(19, 121, 184)));
    SendMouse(b.button, WM_LBUTTONUP, 300, 20);
    EXPECT_EQ(SharedHost().Clicks(kId), 0);
}

TEST(CButtonEx, FocusLossResetsTheHoverFace)
{
    Button b;
    b.button.SetBackColor(RGB(19, 121, 184));
    b.Hover();
    ASSERT_EQ(ColorText(b.Face()), ColorText(RGB(113, 174, 212)));
    // Focus loss alone, with the cursor still over the button, drops the hover face back to the
    // plain back colour.
    b.button.SendMessage(WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(ColorText(b.Face()), ColorText(RGB(19, 121, 184)));
}

// The window region is CreateRoundRectRgn(0, 0, w + 1, h + 1, cw, ch): the
// +1 makes the region cover exactly the client pixels.  Wine rasterises a
// 2 x 2 ellipse as a plain rectangle (Windows cuts the four corner pixels),
// so the corner pixels are checked with 4 x 4 only.
TEST(CButtonEx, WindowRegionIsTheRoundedClientRectangle)
{
    const int w = 150, h = 40;
    for (int nCorner : {2, 4}) {
        Button b(L"x", {20, 20, 20 + w, 20 + h});
        b.button.SetRoundCorners(nCorner, nCorner);
        // GetWindowRgn copies into an existing region, so an empty one is made first and deleted
        // at the end.
        HRGN hRgn = ::CreateRectRgn(0, 0, 0, 0);
        ASSERT_NE(::GetWindowRgn(b.button, hRgn), ERROR);
        RECT rcBox;
        ::GetRgnBox(hRgn, &rcBox);
        // The box ends at w and h: the region covers columns 0 to w - 1 and rows 0 to h - 1,
        // exactly the client pixels.
        EXPECT_EQ(rcBox.right, w);
        EXPECT_EQ(rcBox.bottom, h);
        // Points one pixel in from each corner along either edge, plus the centre, must stay
        // inside for both corner sizes.
        for (POINT pt : {POINT{1, 0}, POINT{0, 1}, POINT{w - 2, 0}, POINT{w - 1, 1}, POINT{1, h - 1},
                         POINT{0, h - 2}, POINT{w - 2, h - 1}, POINT{w - 1, h - 2}, POINT{w / 2, h / 2}})
            EXPECT_TRUE(::PtInRegion(hRgn, pt.x, pt.y)) << nCorner << ": " << pt.x << "," << pt.y;
        if (nCorner == 4) {
            for (POINT pt : {POINT{0, 0}, POINT{w - 1, 0}, POINT{0, h - 1}, POINT{w - 1, h - 1}})
                EXPECT_FALSE(::PtInRegion(hRgn, pt.x, pt.y)) << pt.x << "," << pt.y;
        }
        ::DeleteObject(hRgn);
    }
}

TEST(CButtonEx, SquareCornersKeepEveryPixel)
{
    Button b(L"x", {20, 20, 170, 60});
    b.button.SetRoundCorners(0, 0);
    HRGN hRgn = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(b.button, hRgn), ERROR);
    RECT rcBox;
    ::GetRgnBox(hRgn, &rcBox);
    EXPECT_TRUE(::PtInRegion(hRgn, 0, 0));
    EXPECT_TRUE(::PtInRegion(hRgn, 149, 39));
    // Only a lower bound: a square region must cover every client pixel, and a larger box is
    // allowed.
    EXPECT_GE(rcBox.right, 150);
    EXPECT_GE(rcBox.bottom, 40);
    ::DeleteObject(hRgn);
}

TEST(CButtonEx, BorderFramesTheClientEdges)
{
    Button b(L"x", {20, 20, 170, 60});
    b.button.SetBackColor(RGB(244, 249, 255));
    // A one-pixel border: columns 0 and 149 and rows 0 and 39 of the 150 x 40 client take the
    // border colour, and column 1 already shows the face.
    b.button.SetBorder(TRUE, RGB(176, 196, 223), 1);
    Repaint(b.button);
    const COLORREF crBorder = RGB(176, 196, 223);
    EXPECT_EQ(ColorText(ClientPixel(b.button, 0, 20)), ColorText(crBorder));
    EXPECT_EQ(ColorText(ClientPixel(b.button, 149, 20)), ColorText(crBorder));
    EXPECT_EQ(ColorText(ClientPixel(b.button, 70, 0)), ColorText(crBorder));
    EXPECT_EQ(ColorText(ClientPixel(b.button, 70, 39)), ColorText(crBorder));
    EXPECT_EQ(ColorText(ClientPixel(b.button, 1, 20)), ColorText(RGB(244, 249, 255)));
}

TEST(CButtonEx, SetBorderWithTheSameValuesDoesNotRepaint)
{
    Button b;
    b.button.SetBorder(TRUE, RGB(176, 196, 223), 1);
    Repaint(b.button);
    RECT rc;
    // The update region must be empty after Repaint, or the checks below would prove nothing.
    ASSERT_FALSE(::GetUpdateRect(b.button, &rc, FALSE));
    b.button.SetBorder(TRUE, RGB(176, 196, 223), 1);
    // Identical values leave no update region, while a change of one in the blue channel
    // invalidates the button.
    EXPECT_FALSE(::GetUpdateRect(b.button, &rc, FALSE));
    b.button.SetBorder(TRUE, RGB(176, 196, 224), 1);
    EXPECT_TRUE(::GetUpdateRect(b.button, &rc, FALSE));
}

TEST(CButtonEx, SetTextRepaintsWithoutErasing)
{
    Button b;
    Repaint(b.button);
    RECT rc;
    ASSERT_FALSE(::GetUpdateRect(b.button, &rc, FALSE));
    b.button.SetWindowText(L"立 即 安 装");
    EXPECT_TRUE(::GetUpdateRect(b.button, &rc, FALSE));
    wchar_t sz[32];
    b.button.GetWindowText(sz, 32);
    EXPECT_STREQ(sz, L"立 即 安 装");
}

TEST(CButtonEx, LongCaptionIsCutWithAnEllipsis)
{
    // The caption is drawn single-line, centred: a caption too wide for a
    // narrow button must not spill over its edges, and DT_WORD_ELLIPSIS
    // leaves the last pixel columns in the face colour.
    Button b(L"安装目录选择安装目录选择安装目录选择", {20, 20, 80, 50});
    b.button.SetBackColor(RGB(244, 249, 255));
    b.button.SetCaptionColor(RGB(0, 0, 0));
    Repaint(b.button);
    // The button is 60 x 30, so column 59 is the last client column; every row there keeps the
    // face colour.
    for (int y = 0; y < 30; ++y) {
        EXPECT_EQ(ClientPixel(b.button, 59, y), RGB(244, 249, 255)) << y;
    }
}
