// The skinned label: gradient bands, text formats, emboss, flashing, links.
#include <gtest/gtest.h>
#include <algorithm>
#include "label.h"
#include "testhost.h"

namespace {

// Control ID the fixture gives every label; the notification test expects it back as idFrom.
const UINT kId = 1002;

// Records launches instead of starting programs.
class RecordingLabel : public CLabel {
public:
    // One record per Launch call. strVerb holds an empty string for a null verb, so bNullVerb is
    // what tells a null verb apart from an empty one.
    struct Launched {
        std::wstring strVerb, strFile;
        bool bNullVerb;
    };
    // Records are kept in call order, and the link test reads them by position.
    std::vector<Launched> m_launched;

protected:
    // Replaces CLabel's Launch so that a click in a link mode appends a record instead of starting
    // a program.
    void Launch(LPCWSTR pszVerb, LPCWSTR pszFile) override
    {
        m_launched.push_back({pszVerb ? pszVerb : L"", pszFile, pszVerb == nullptr});
    }
};

// Each construction clears the shared host's command and notification records, so a test sees only
// what its own label sent.
struct Label {
    RecordingLabel label;
    Label(int cx, int cy, DWORD dwStyle = SS_LEFT, const wchar_t* pszText = L"")
    {
        SharedHost().ClearRecords();
        // The client area is cx by cy at (10, 10) of the host. The "Static" class plus the given
        // SS_ style decides the text format under test.
        label.CreateEx(0, L"Static", pszText, WS_CHILD | WS_VISIBLE | dwStyle, {10, 10, 10 + cx, 10 + cy},
                       SharedHost(), kId);
    }
    // Gives back any mouse capture a test left behind, such as a press with no release, so capture
    // checks in later tests start from none.
    ~Label() { ::ReleaseCapture(); }
};

// Bounding box of matching pixels. The start values make the first match set all four edges; n of
// zero means nothing matched and the edges are meaningless.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int n = 0;
};
// Reads every client pixel in row-major order, index y * cx + x, and widens the box for each pixel
// exactly equal to cr. Blended edge pixels of other colours are not counted.
Box BoxOf(HWND hWnd, COLORREF cr)
{
    int cx, cy;
    std::vector<COLORREF> px = ClientPixels(hWnd, &cx, &cy);
    Box b;
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            if (px[static_cast<size_t>(y * cx + x)] == cr) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x);
                b.bottom = std::max(b.bottom, y);
                ++b.n;
            }
    return b;
}

}  // namespace

// Black to red over 250 pixels uses 100 bands, each step (255 * 256) / 100 = 652 in 1/256 units.
// The first 99 bands are 2 pixels wide (x 0 to 197), and band 99 takes the remaining 52.
TEST(CLabel, GradientOf250PixelsIs99BandsOf2AndAWideLastBand)
{
    Label l(250, 20);
    l.label.SetBackFill(RGB(0, 0, 0), RGB(255, 0, 0), TRUE);
    Repaint(l.label);
    // Top, middle and bottom rows are checked, so each band must fill the full height.
    for (int y : {0, 10, 19}) {
        for (int x = 0; x < 250; ++x) {
            int nBand = x < 198 ? x / 2 : 99;
            // Comparing ColorText strings makes a failure print the colours as readable RGB
            // triples.
            ASSERT_EQ(ColorText(ClientPixel(l.label, x, y)), ColorText(RGB((nBand * 652) / 256, 0, 0)))
                << x << "," << y;
        }
    }
    // The last band is 99 steps, and 99 * 652 / 256 = 252, so the gradient never reaches 255.
    EXPECT_EQ(ClientPixel(l.label, 249, 10), RGB(252, 0, 0));
}

// With fewer pixels than 100, each band is one pixel. At 50 pixels the step is 65280 / 50 = 1305,
// so x 49 gives 49 * 1305 / 256 = 249.
TEST(CLabel, GradientOf50PixelsIs50OnePixelBands)
{
    Label l(50, 12);
    l.label.SetBackFill(RGB(0, 0, 0), RGB(255, 0, 0), TRUE);
    Repaint(l.label);
    const int nStep = (255 * 256) / 50;
    for (int x = 0; x < 50; ++x)
        EXPECT_EQ(ColorText(ClientPixel(l.label, x, 6)), ColorText(RGB((x * nStep) / 256, 0, 0))) << x;
}

TEST(CLabel, SolidBackgroundFillsTheLabel)
{
    Label l(120, 16);
    l.label.SetBackFill(RGB(241, 241, 241), 0, FALSE);
    Repaint(l.label);
    EXPECT_EQ(ClientPixel(l.label, 0, 0), RGB(241, 241, 241));
    EXPECT_EQ(ClientPixel(l.label, 119, 15), RGB(241, 241, 241));
}

TEST(CLabel, TextFormatFollowsTheStyle)
{
    struct Case {
        DWORD dwStyle;
        const wchar_t* pszText;
        UINT nFormat;
    } cases[] = {
        {SS_LEFT, L"a", DT_LEFT | DT_WORDBREAK},
        {SS_CENTER, L"a", DT_CENTER | DT_WORDBREAK},
        {SS_RIGHT, L"a", DT_RIGHT | DT_WORDBREAK},
        {SS_LEFTNOWORDWRAP, L"a", DT_LEFT},
        {SS_SIMPLE, L"a", DT_LEFT | DT_WORDBREAK},
        {SS_RIGHT, L"a\tb", DT_RIGHT | DT_WORDBREAK | DT_EXPANDTABS},
        {SS_LEFT, L"", DT_LEFT | DT_WORDBREAK},
        {SS_LEFT | SS_CENTERIMAGE, L"a\tb", DT_CENTER | DT_VCENTER | DT_SINGLELINE},
        {SS_RIGHT | SS_CENTERIMAGE, L"a\r\nb", DT_CENTER},
        {SS_RIGHT | SS_CENTERIMAGE, L"a\nb", DT_CENTER | DT_VCENTER | DT_SINGLELINE},
    };
    // SS_LEFTNOWORDWRAP drops DT_WORDBREAK, and a tab adds DT_EXPANDTABS. SS_CENTERIMAGE centres
    // whatever the alignment bit says: with it, a "\r\n" in the text leaves only DT_CENTER, while
    // a lone "\n" keeps the single vertically centred line.
    for (const Case& c : cases)
        EXPECT_EQ(CLabel::TextFormat(c.dwStyle, c.pszText), c.nFormat) << c.dwStyle;
}

// One glyph at 16 points sits in a 200-pixel label; its leftmost ink lying past x 150 shows it was
// drawn against the right edge.
TEST(CLabel, RightAlignedTextEndsAtTheRightEdge)
{
    Label l(200, 30, SS_RIGHT, L"国");
    l.label.SetBackFill(RGB(255, 255, 255), 0, FALSE).SetInkColor(RGB(0, 0, 0)).SetPointHeight(16);
    Repaint(l.label);
    Box b = BoxOf(l.label, RGB(0, 0, 0));
    ASSERT_GT(b.n, 0);
    EXPECT_GT(b.left, 150);
}

// Each pass paints the plain text first to find the black glyph box, then turns embossing on and
// finds the box of the emboss colour. Direction 0 moves that copy one pixel up and left; direction
// 1 moves it one pixel down and right.
TEST(CLabel, EmbossDirectionShiftsTheSecondCopy)
{
    for (int nDirection : {0, 1}) {
        Label l(100, 50, SS_LEFT, L"国");
        l.label.SetBackFill(RGB(255, 255, 255), 0, FALSE)
            .SetInkColor(RGB(0, 0, 0))
            .SetPointHeight(20)
            .SetEmbossColor(RGB(255, 0, 0));
        Repaint(l.label);
        Box plain = BoxOf(l.label, RGB(0, 0, 0));
        ASSERT_GT(plain.n, 0);
        l.label.SetEmboss(TRUE, nDirection);
        Repaint(l.label);
        Box emboss = BoxOf(l.label, RGB(255, 0, 0));
        ASSERT_GT(emboss.n, 0);
        int d = nDirection == 0 ? -1 : 1;
        EXPECT_EQ(emboss.left, plain.left + d) << nDirection;
        EXPECT_EQ(emboss.top, plain.top + d) << nDirection;
        EXPECT_EQ(emboss.right, plain.right + d) << nDirection;
        // The first copy still shows where the second does not cover it.
        EXPECT_GT(BoxOf(l.label, RGB(0, 0, 0)).n, 0);
    }
}

// Phase 0 draws the text in the solid background colour, so no red ink shows; turning flashing off
// restores the red ink.
TEST(CLabel, FlashingTextTakesTheBackgroundColourOrBlack)
{
    {
        Label l(100, 30, SS_LEFT, L"国");
        l.label.SetBackFill(RGB(200, 220, 240), 0, FALSE).SetInkColor(RGB(255, 0, 0)).SetPointHeight(16);
        l.label.SetBlinkText(TRUE);  // phase 0: the text is drawn in the background colour
        Repaint(l.label);
        EXPECT_EQ(BoxOf(l.label, RGB(255, 0, 0)).n, 0);
        l.label.SetBlinkText(FALSE);
        Repaint(l.label);
        EXPECT_GT(BoxOf(l.label, RGB(255, 0, 0)).n, 0);
    }
    {
        // A gradient leaves no background brush: the flashing text is black.
        Label l(100, 30, SS_LEFT, L"国");
        // Both gradient ends are equal, so the ground looks like the solid case. The gradient path
        // is still taken, and the flashing text comes out black.
        l.label.SetBackFill(RGB(200, 220, 240), RGB(200, 220, 240), TRUE).SetInkColor(RGB(255, 0, 0)).SetPointHeight(16);
        l.label.SetBlinkText(TRUE);
        Repaint(l.label);
        EXPECT_GT(BoxOf(l.label, RGB(0, 0, 0)).n, 0);
        EXPECT_EQ(BoxOf(l.label, RGB(255, 0, 0)).n, 0);
        l.label.SetBlinkText(FALSE);
    }
}

// A label with no window must ignore SetLabelText. On a live label the text, including CJK
// characters, round-trips through GetWindowText.
TEST(CLabel, SetLabelTextNeedsAWindow)
{
    RecordingLabel detached;
    detached.SetLabelText(L"x");  // no window: nothing happens, nothing crashes
    Label l(100, 20);
    l.label.SetLabelText(L"当前磁盘总容量");
    wchar_t sz[32];
    l.label.GetWindowText(sz, 32);
    EXPECT_STREQ(sz, L"当前磁盘总容量");
}

TEST(CLabel, LinkModesAddNotifyStyleAndLaunchOnReleaseInside)
{
    Label l(100, 20, SS_LEFT, L"www.example.test");
    // The second argument FALSE makes a click launch rather than notify the parent.
    l.label.SetUrlMode(TRUE, FALSE);
    EXPECT_TRUE(l.label.GetStyle() & SS_NOTIFY);

    // Press inside, release outside: nothing launched, capture given back.
    SendMouse(l.label, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    EXPECT_EQ(::GetCapture(), l.label.m_hWnd);
    // x 150 lies past the 100-pixel width, so this release counts as outside the label.
    SendMouse(l.label, WM_LBUTTONUP, 150, 5);
    EXPECT_TRUE(l.label.m_launched.empty());
    EXPECT_EQ(::GetCapture(), nullptr);

    // Release without a press on the label: nothing.
    SendMouse(l.label, WM_LBUTTONUP, 5, 5);
    EXPECT_TRUE(l.label.m_launched.empty());

    // Mode 1 with no target opens the window text.
    SendMouse(l.label, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    SendMouse(l.label, WM_LBUTTONUP, 5, 5);
    ASSERT_EQ(l.label.m_launched.size(), 1u);
    // In URL mode the verb is "open".
    EXPECT_EQ(l.label.m_launched[0].strVerb, L"open");
    EXPECT_EQ(l.label.m_launched[0].strFile, L"www.example.test");

    // Mode 1 with a target opens the target.
    l.label.SetUrlTarget(L"C:\\target.txt");
    SendMouse(l.label, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    SendMouse(l.label, WM_LBUTTONUP, 5, 5);
    ASSERT_EQ(l.label.m_launched.size(), 2u);
    EXPECT_EQ(l.label.m_launched[1].strFile, L"C:\\target.txt");

    // Mode 2: "mailto:" and the window text, default verb, target unused.
    l.label.SetMailMode(TRUE, FALSE);
    SendMouse(l.label, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    SendMouse(l.label, WM_LBUTTONUP, 150, 5);
    // A release outside in mail mode still launches nothing, so the count stays at 2.
    EXPECT_EQ(l.label.m_launched.size(), 2u);
    SendMouse(l.label, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    SendMouse(l.label, WM_LBUTTONUP, 5, 5);
    ASSERT_EQ(l.label.m_launched.size(), 3u);
    EXPECT_TRUE(l.label.m_launched[2].bNullVerb);
    EXPECT_EQ(l.label.m_launched[2].strFile, L"mailto:www.example.test");

    // Turning the mode off removes the SS_NOTIFY that turning it on added.
    l.label.SetMailMode(FALSE, FALSE);
    EXPECT_FALSE(l.label.GetStyle() & SS_NOTIFY);
}

// With the notify flag set, a click released inside sends the host a WM_NOTIFY carrying
// kLinkNotifyCode, the label's ID and its handle, and launches nothing. A release outside sends
// nothing.
TEST(CLabel, NotifyFlagSendsTheParentANotificationInsteadOfLaunching)
{
    Label l(100, 20, SS_LEFT, L"x");
    l.label.SetUrlMode(TRUE, TRUE);
    SendMouse(l.label, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    SendMouse(l.label, WM_LBUTTONUP, 150, 5);
    EXPECT_TRUE(SharedHost().m_notifications.empty());
    SendMouse(l.label, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    SendMouse(l.label, WM_LBUTTONUP, 5, 5);
    ASSERT_EQ(SharedHost().m_notifications.size(), 1u);
    EXPECT_EQ(SharedHost().m_notifications[0].code, CLabel::kLinkNotifyCode);
    EXPECT_EQ(SharedHost().m_notifications[0].idFrom, kId);
    EXPECT_EQ(SharedHost().m_notifications[0].hwndFrom, l.label.m_hWnd);
    EXPECT_TRUE(l.label.m_launched.empty());
}
