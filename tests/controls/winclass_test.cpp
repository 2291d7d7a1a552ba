// The window-class layer: modal loop, data exchange, commands, reflection.
#include <gtest/gtest.h>
#include "kxwinclass.h"
#include "resource.h"
#include "testhost.h"

namespace {

// A control that records what the layer hands it.
class ProbeStatic : public CStatic {
public:
    // Counts how often binding hands the control to PreSubclassWindow; the modal test expects
    // exactly 1.
    int m_nPreSubclass = 0;
    int m_nCtlColor = 0;
    // A brush the probe owns and deletes in its destructor; CtlColor returns it for every
    // reflected colour request.
    HBRUSH m_hBrush = ::CreateSolidBrush(RGB(1, 2, 3));
    ~ProbeStatic() override { ::DeleteObject(m_hBrush); }
    void PreSubclassWindow() override { ++m_nPreSubclass; }
    // Reached when the parent reflects WM_CTLCOLORSTATIC; the EXPECT checks that the reflected
    // type is the static one.
    HBRUSH CtlColor(HDC, UINT nCtlColor) override
    {
        ++m_nCtlColor;
        EXPECT_EQ(nCtlColor, static_cast<UINT>(CTLCOLOR_STATIC));
        return m_hBrush;
    }
};

// The installer's template driven through the layer: each step is a posted
// message, so everything runs inside DoModal's own loop.
class ProbeDialog : public CDialogEx {
public:
    // Chooses what RunScript does when the posted step arrives.
    enum Script { kEndWithOk,
                  kEscape,
                  kClose,
                  kAltF4Swallowed };
    explicit ProbeDialog(Script script) : CDialogEx(IDD_KXSETUP_DIALOG),
                                          m_script(script) {}

    ProbeStatic m_lblDir;
    CButton m_btnInstall;
    int m_nInitDialog = 0, m_nOk = 0, m_nCancel = 0, m_nExchanges = 0, m_nAltF4 = 0;
    int m_nPreTranslate = 0;
    bool m_bAltF4Reached = false;

protected:
    // A private message above WM_APP, posted from OnInitDialog so that the script runs only once
    // DoModal's loop dispatches.
    static const UINT kStep = WM_APP + 1;
    // Runs at set-up and again from UpdateData(TRUE) in OnOK, so the OK path counts 2 exchanges;
    // DDX_Control binds each object to its control id.
    void DoDataExchange(CDataExchange* pDX) override
    {
        ++m_nExchanges;
        DDX_Control(pDX, IDOK, m_btnInstall);
        DDX_Control(pDX, IDC_LBL_DIR, m_lblDir);
    }
    BOOL OnInitDialog() override
    {
        CDialogEx::OnInitDialog();
        ++m_nInitDialog;
        PostMessage(kStep);
        return TRUE;
    }
    // Counts every message the modal loop hands over before dispatch. Alt+F4 is turned into a
    // posted IDOK click, and returning TRUE keeps it from default handling, so no SC_CLOSE
    // follows.
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        ++m_nPreTranslate;
        if (pMsg->message == WM_SYSKEYDOWN && pMsg->wParam == VK_F4) {
            ++m_nAltF4;
            PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
            return TRUE;
        }
        return CDialogEx::PreTranslateMessage(pMsg);
    }
    // Intercepts the step before the base dispatch and reports it handled with result 0.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        if (message == kStep) {
            RunScript();
            *pResult = 0;
            return TRUE;
        }
        return CDialogEx::OnWndMsg(message, wParam, lParam, pResult);
    }
    void OnOK() override
    {
        ++m_nOk;
        CDialogEx::OnOK();
    }
    void OnCancel() override
    {
        ++m_nCancel;
        CDialogEx::OnCancel();
    }
    // The system uses the low four bits of nID, so they are masked off before comparing with
    // SC_CLOSE.
    void OnSysCommand(UINT nID, LPARAM lParam) override
    {
        if ((nID & 0xFFF0) == SC_CLOSE && m_script == kAltF4Swallowed)
            m_bAltF4Reached = true;
        CDialogEx::OnSysCommand(nID, lParam);
    }

private:
    void RunScript()
    {
        switch (m_script) {
        case kEndWithOk:
            // Painting the label asks the dialog for its colours (reflected).
            ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            // A click of the default button arrives as IDOK.
            m_btnInstall.SendMessage(BM_CLICK);
            break;
        case kEscape:
            // Posted to the focused control, as the keyboard would.
            ::PostMessageW(m_btnInstall, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
            break;
        case kClose:
            PostMessage(WM_CLOSE);
            break;
        case kAltF4Swallowed:
            ::PostMessageW(m_btnInstall, WM_SYSKEYDOWN, VK_F4, 0x203E0001);
            break;
        }
    }
    Script m_script;
};

}  // namespace

TEST(CDialog, DoModalRunsInitExchangeAndEndsWithOk)
{
    ProbeDialog dlg(ProbeDialog::kEndWithOk);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nInitDialog, 1);
    EXPECT_EQ(dlg.m_nOk, 1);
    EXPECT_EQ(dlg.m_nCancel, 0);
    // Once on set-up, once more by OnOK's UpdateData(TRUE); subclassing once.
    EXPECT_EQ(dlg.m_nExchanges, 2);
    EXPECT_EQ(dlg.m_lblDir.m_nPreSubclass, 1);
    EXPECT_GT(dlg.m_lblDir.m_nCtlColor, 0);  // WM_CTLCOLORSTATIC reflected to the label
    // Both the dialog's and the bound label's handles are cleared by the time DoModal returns.
    EXPECT_EQ(dlg.m_hWnd, nullptr);          // destroyed before DoModal returned
    EXPECT_EQ(dlg.m_lblDir.m_hWnd, nullptr);
}

TEST(CDialog, EscapeAndCloseArriveAsCancel)
{
    // Each script gets a fresh dialog; the streamed script value labels any failure.
    for (auto script : {ProbeDialog::kEscape, ProbeDialog::kClose}) {
        ProbeDialog dlg(script);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << script;
        EXPECT_EQ(dlg.m_nCancel, 1) << script;
        EXPECT_EQ(dlg.m_nOk, 0) << script;
    }
}

TEST(CDialog, PreTranslateMessageSeesMessagesOfTheChildrenBeforeDispatch)
{
    ProbeDialog dlg(ProbeDialog::kAltF4Swallowed);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nAltF4, 1);
    EXPECT_FALSE(dlg.m_bAltF4Reached);  // swallowed: no SC_CLOSE
    // More than 1 shows the hook saw other messages besides the Alt+F4 one.
    EXPECT_GT(dlg.m_nPreTranslate, 1);
}

TEST(CDialog, MissingTemplateGivesMinusOne)
{
    CDialogEx dlg(4242);
    // -1 is the failure result, distinct from IDOK (1) and IDCANCEL (2).
    EXPECT_EQ(dlg.DoModal(), -1);
}

TEST(CWnd, HandlesMapToObjectsOnlyWhileBound)
{
    HWND hWnd;
    {
        CStatic label;
        ASSERT_TRUE(label.CreateEx(0, L"Static", L"x", WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, SharedHost(), 5));
        hWnd = label;
        EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), &label);
        CStatic twice;
        // The handle is already bound to label, so a second object cannot subclass it.
        EXPECT_FALSE(twice.SubclassWindow(hWnd));  // one object per window
    }
    // Leaving the scope destroys the window CreateEx made, and its map entry goes with it.
    EXPECT_FALSE(::IsWindow(hWnd));  // created by the object, destroyed with it
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
}

TEST(CWnd, ModifyStyleChangesOnlyTheNamedBits)
{
    CStatic label;
    label.CreateEx(0, L"Static", L"x", WS_CHILD | WS_VISIBLE | SS_LEFT, {0, 0, 10, 10}, SharedHost(), 5);
    EXPECT_TRUE(label.ModifyStyle(0, SS_NOTIFY));
    EXPECT_TRUE(label.GetStyle() & SS_NOTIFY);
    // ModifyStyle returns TRUE only when the style actually changes; SS_NOTIFY is already set
    // here.
    EXPECT_FALSE(label.ModifyStyle(0, SS_NOTIFY));  // nothing to change
    EXPECT_TRUE(label.ModifyStyle(SS_NOTIFY, 0));
    EXPECT_FALSE(label.GetStyle() & SS_NOTIFY);
    // Removing SS_NOTIFY left the other bits, such as WS_VISIBLE, untouched.
    EXPECT_TRUE(label.GetStyle() & WS_VISIBLE);
    EXPECT_TRUE(label.ModifyStyleEx(0, WS_EX_TRANSPARENT, SWP_FRAMECHANGED));
    EXPECT_TRUE(label.GetExStyle() & WS_EX_TRANSPARENT);
}

TEST(CImage, OwnsItsBitmapAndKnowsItsSize)
{
    CImage image;
    EXPECT_TRUE(image.IsNull());
    HBITMAP h = static_cast<HBITMAP>(
        ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_SLIDE1), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(h, nullptr);
    image.Attach(h);
    EXPECT_FALSE(image.IsNull());
    // The bitmap is 621 × 270, so in the 700-wide target x = 621 is the first column the blit does
    // not reach and stays zero.
    EXPECT_EQ(image.GetWidth(), 621);
    EXPECT_EQ(image.GetHeight(), 270);
    HDC hDC = ::CreateCompatibleDC(nullptr);
    BITMAPINFO bi{};
    // A negative height makes a top-down DIB, so row 0 is the top and GetPixel's y matches the
    // blit's.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 700, -300, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* pBits = nullptr;
    HBITMAP hTarget = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    HGDIOBJ hOld = ::SelectObject(hDC, hTarget);
    EXPECT_TRUE(image.BitBlt(hDC, 0, 0));
    EXPECT_EQ(::GetPixel(hDC, 1, 1), RGB(39, 119, 189));
    EXPECT_EQ(::GetPixel(hDC, 621, 1), RGB(0, 0, 0));
    ::SelectObject(hDC, hOld);
    ::DeleteObject(hTarget);
    ::DeleteDC(hDC);
    // Detach returns the handle and gives up ownership; after re-attaching, Destroy deletes the
    // bitmap, so GetObjectW on the old handle returns 0.
    EXPECT_EQ(image.Detach(), h);
    EXPECT_TRUE(image.IsNull());
    image.Attach(h);
    image.Destroy();
    EXPECT_TRUE(image.IsNull());
    BITMAP bm;
    EXPECT_EQ(::GetObjectW(h, sizeof(bm), &bm), 0);  // deleted
}

TEST(CDC, FillSolidRectKeepsTheBackgroundColourAndFramesDraw3dRect)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 20, -10, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* pBits = nullptr;
    CBitmap bmp;
    bmp.Attach(::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0));
    HGDIOBJ hOld = dc.SelectObject(bmp);
    // Set before the fill so that the check can show FillSolidRect leaves the DC's background
    // colour as it found it.
    dc.SetBkColor(RGB(9, 9, 9));
    dc.FillSolidRect({0, 0, 20, 10}, RGB(241, 241, 241));
    EXPECT_EQ(::GetBkColor(dc), RGB(9, 9, 9));
    dc.Draw3dRect({0, 0, 20, 10}, RGB(39, 119, 189), RGB(39, 119, 189));
    // With both colours equal, the frame is one pixel wide: the corners and edge midpoints of the
    // 20 × 10 box take the frame colour, while the inner points (1,1) and (18,8) keep the fill.
    for (POINT pt : {POINT{0, 0}, POINT{19, 0}, POINT{0, 9}, POINT{19, 9}, POINT{10, 0}, POINT{0, 5}, POINT{19, 5},
                     POINT{10, 9}})
        EXPECT_EQ(dc.GetPixel(pt.x, pt.y), RGB(39, 119, 189)) << pt.x << "," << pt.y;
    EXPECT_EQ(dc.GetPixel(1, 1), RGB(241, 241, 241));
    EXPECT_EQ(dc.GetPixel(18, 8), RGB(241, 241, 241));
    // Locals are destroyed in reverse order, so bmp goes before dc; the old bitmap is selected
    // back first so bmp's bitmap is no longer in the DC by then.
    dc.SelectObject(hOld);
}
