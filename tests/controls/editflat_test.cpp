// The flat edit box: text band, flat border, colours, margin clicks.
#include <gtest/gtest.h>
#include "editflat.h"
#include "testhost.h"

namespace {

// Border colour while the cursor is over the box; kNormal is the border otherwise.
const COLORREF kHot = RGB(86, 157, 229);
const COLORREF kNormal = RGB(160, 160, 160);

struct Box {
    CEditFlat edit;
    CFont font;
    int W, H;
    // Builds the edit like a dialog item, then subclasses it; the window is cx x cy including the
    // two-pixel client edge.
    explicit Box(int cx = 200, int cy = 30, int nFontHeight = 16) : W(cx),
                                                                    H(cy)
    {
        LOGFONTW lf{};
        lf.lfHeight = nFontHeight;  // cell height: "Ky" measures this high
        lf.lfWeight = FW_NORMAL;
        lstrcpyW(lf.lfFaceName, L"Tahoma");
        font.CreateFontIndirect(&lf);
        // The dialog manager turns the template's WS_BORDER of an edit item into
        // WS_EX_CLIENTEDGE (a two-pixel non-client edge): made the same way here.
        HWND hEdit = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"Edit", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 40, 40,
                                       cx, cy, SharedHost(), reinterpret_cast<HMENU>(1000), nullptr, nullptr);
        ::SendMessageW(hEdit, WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(font)), FALSE);
        edit.SubclassWindow(hEdit);  // as DDX_Control attaches it
        Repaint(SharedHost());
    }
    ~Box()
    {
        // Destroyed here so each test's edit is alone on the shared host.
        edit.DestroyWindow();
        ::SetCursorPos(600, 400);
    }
    // The client area in window coordinates.
    RECT ClientInWindow() const
    {
        // Client rectangle to screen, then shifted by the window origin: the result is the
        // client's inset inside the whole window.
        RECT rcWnd, rc;
        edit.GetWindowRect(&rcWnd);
        edit.GetClientRect(&rc);
        edit.ClientToScreen(&rc);
        ::OffsetRect(&rc, -rcWnd.left, -rcWnd.top);
        return rc;
    }
    // Samples the middle of each outer edge in window coordinates, where the border is drawn.
    void ExpectBorder(COLORREF cr, const char* pszWhat)
    {
        EXPECT_EQ(ColorText(WindowPixel(edit, 0, H / 2)), ColorText(cr)) << pszWhat << " left";
        EXPECT_EQ(ColorText(WindowPixel(edit, W / 2, 0)), ColorText(cr)) << pszWhat << " top";
        EXPECT_EQ(ColorText(WindowPixel(edit, W - 1, H / 2)), ColorText(cr)) << pszWhat << " right";
        EXPECT_EQ(ColorText(WindowPixel(edit, W / 2, H - 1)), ColorText(cr)) << pszWhat << " bottom";
    }
};

// Line height of the font as DrawText measures it; the tests expect the text band to be this plus
// 4.
int MeasureKy(HFONT hFont)
{
    HDC hDC = ::GetDC(nullptr);
    HGDIOBJ hOld = ::SelectObject(hDC, hFont);
    RECT rc = {0, 0, 0, 0};
    ::DrawTextW(hDC, L"Ky", 2, &rc, DT_CALCRECT);
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(nullptr, hDC);
    return rc.bottom - rc.top;
}

}  // namespace

// Band = 16 + 4 = 20 high, centred in 30: top (30 - 20) / 2 = 5, bottom 25; the client edge takes
// 2 off each, giving 7 and 23, and 2 and 198 across.
TEST(CEditFlat, TextBandIsCentredOneLinePlusFourHigh)
{
    Box b(200, 30, 16);
    ASSERT_EQ(MeasureKy(b.font), 16);
    // h = 20: the band runs from 5 to 25 below the top edge, less the edge.
    RECT rc = b.ClientInWindow();
    EXPECT_EQ(rc.top, 5 + 2);
    EXPECT_EQ(rc.bottom, 25 - 2);
    EXPECT_EQ(rc.left, 2);
    EXPECT_EQ(rc.right, 198);
}

TEST(CEditFlat, TextBandFollowsTheFontAfterSetFontHeight)
{
    Box b(200, 40, 16);
    // SetFontHeight replaces the font with this height and weight 100, and the band is recentred
    // with integer division: top = (40 - h) / 2.
    b.edit.SetFontHeight(-20);
    LOGFONTW lf{};
    ::GetObjectW(b.edit.GetFont(), sizeof(lf), &lf);
    EXPECT_EQ(lf.lfHeight, -20);
    EXPECT_EQ(lf.lfWeight, 100);
    int h = MeasureKy(b.edit.GetFont()) + 4;
    int nTop = (40 - h) / 2;
    RECT rc = b.ClientInWindow();
    EXPECT_EQ(rc.top, nTop + 2);
    EXPECT_EQ(rc.bottom, nTop + h - 2);
}

TEST(CEditFlat, SetFontHeightZeroKeepsTheHeightAndSetsWeight100)
{
    Box b(200, 30, 16);
    // Zero keeps the old height of 16 but still builds a new font, with weight 100, instead of the
    // Box's.
    b.edit.SetFontHeight(0);
    LOGFONTW lf{};
    ::GetObjectW(b.edit.GetFont(), sizeof(lf), &lf);
    EXPECT_EQ(lf.lfHeight, 16);
    EXPECT_EQ(lf.lfWeight, 100);
    EXPECT_NE(b.edit.GetFont(), static_cast<HFONT>(b.font));
}

TEST(CEditFlat, BorderHighlightsWhileTheCursorIsOverItWhateverTheFocus)
{
    for (bool bFocus : {false, true}) {
        Box b;
        if (bFocus)
            b.edit.SetFocus();
        else
            ::SetFocus(SharedHost());
        // Lets the focus change settle before the border is read.
        PumpMessages(20);
        b.ExpectBorder(kNormal, "before");
        CursorToClient(b.edit, 50, 5);
        SendMouse(b.edit, WM_MOUSEMOVE, 50, 5);
        b.ExpectBorder(kHot, bFocus ? "hover, focused" : "hover");
        // Mouse leave restores the normal border even with focus held.
        b.edit.SendMessage(WM_MOUSELEAVE);
        b.ExpectBorder(kNormal, bFocus ? "left, focused" : "left");
    }
}

TEST(CEditFlat, ClickInTheMarginLandsInTheTextAndPlacesTheCaret)
{
    Box b;
    b.edit.SetWindowText(L"abcdef");
    b.edit.SetSel(0, 0);
    RECT rcWnd;
    b.edit.GetWindowRect(&rcWnd);
    // Two pixels below the top edge: above the text band.
    POINT ptScreen = {rcWnd.left + 180, rcWnd.top + 2};
    // Two pixels below the top edge lies in the client edge and margin, above the client area, yet
    // the hit test reports HTCLIENT.
    EXPECT_EQ(b.edit.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(ptScreen.x, ptScreen.y)), HTCLIENT);
    POINT ptClient = ptScreen;
    b.edit.ScreenToClient(&ptClient);
    // The point is above the client area, so the edit gets a client click with a negative y.
    ASSERT_LT(ptClient.y, 0);
    SendMouse(b.edit, WM_LBUTTONDOWN, ptClient.x, ptClient.y, MK_LBUTTON);
    SendMouse(b.edit, WM_LBUTTONUP, ptClient.x, ptClient.y);
    // The click leaves an empty selection at 6, the end of the six-character text.
    EXPECT_EQ(b.edit.GetSel(), static_cast<DWORD>(MAKELONG(6, 6)));
    // Outside the window the system decides.
    EXPECT_NE(b.edit.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(rcWnd.right + 5, rcWnd.top + 2)), HTCLIENT);
}

TEST(CEditFlat, FlatColoursPaintMarginsRingAndTextBackground)
{
    Box b;
    const COLORREF crBack = RGB(250, 240, 200), crBorder = RGB(176, 196, 223);
    // One back colour fills the margins above and below the band, the one-pixel ring at x = 1
    // inside the outer border, and the text background.
    b.edit.SetFlatColors(crBack, crBorder);
    Repaint(b.edit);
    b.ExpectBorder(crBorder, "flat");
    RECT rc = b.ClientInWindow();
    EXPECT_EQ(ColorText(WindowPixel(b.edit, 100, 2)), ColorText(crBack)) << "above the band";
    EXPECT_EQ(ColorText(WindowPixel(b.edit, 100, rc.bottom + 1)), ColorText(crBack)) << "below the band";
    EXPECT_EQ(ColorText(WindowPixel(b.edit, 1, 15)), ColorText(crBack)) << "inner ring";
    EXPECT_EQ(ColorText(ClientPixel(b.edit, 150, 5)), ColorText(crBack)) << "text background";
    // Hover keeps the single border colour.
    CursorToClient(b.edit, 50, 5);
    SendMouse(b.edit, WM_MOUSEMOVE, 50, 5);
    // With flat colours the border stays crBorder while hovered instead of turning kHot.
    b.ExpectBorder(crBorder, "flat, hover");
}
