// Renders every control in its states into BMP files for a person to look
// at (scripts/gallery converts them to PNG under build/gallery/).
//   controls_gallery OUTDIR
#include <cstdio>
#include <string>
#include "buttonex.h"
#include "duibutton.h"
#include "editflat.h"
#include "kxprogress.h"
#include "label.h"
#include "resource.h"
#include "testhost.h"

namespace {

// Output directory, set by wmain before any Save; each file goes to it as NAME.bmp.
std::wstring g_strOut;

// Saves the window's pixels (non-client area included) as a 24-bit BMP.
void Save(HWND hWnd, const wchar_t* pszName)
{
    // Repaints first so the window DC holds the current drawing, non-client area included.
    Repaint(hWnd);
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    BITMAPINFO bi{};
    // Positive height makes a bottom-up DIB, the row order a BMP file stores, so the bits are
    // written unchanged.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), cx, cy, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* pBits = nullptr;
    HDC hMem = ::CreateCompatibleDC(nullptr);
    HBITMAP hBmp = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    HGDIOBJ hOld = ::SelectObject(hMem, hBmp);
    HDC hWin = ::GetWindowDC(hWnd);
    ::BitBlt(hMem, 0, 0, cx, cy, hWin, 0, 0, SRCCOPY);
    ::ReleaseDC(hWnd, hWin);
    ::GdiFlush();
    // Rows are padded to four bytes: a 150-pixel-wide window gives 450 bytes per row, rounded up
    // to 452.
    DWORD cbRow = static_cast<DWORD>((cx * 3 + 3) & ~3), cbImage = cbRow * static_cast<DWORD>(cy);
    // 0x4D42 is the BMP signature; pixel data starts right after the two headers since 24-bit
    // images have no colour table.
    BITMAPFILEHEADER fh = {0x4D42, static_cast<DWORD>(sizeof(fh) + sizeof(bi.bmiHeader) + cbImage), 0, 0,
                           static_cast<DWORD>(sizeof(fh) + sizeof(bi.bmiHeader))};
    std::wstring strPath = g_strOut + L"\\" + pszName + L".bmp";
    // If the file cannot be opened nothing is written and the run continues.
    if (FILE* f = _wfopen(strPath.c_str(), L"wb")) {
        fwrite(&fh, sizeof(fh), 1, f);
        fwrite(&bi.bmiHeader, sizeof(bi.bmiHeader), 1, f);
        fwrite(pBits, 1, cbImage, f);
        fclose(f);
    }
    ::SelectObject(hMem, hOld);
    ::DeleteObject(hBmp);
    ::DeleteDC(hMem);
}

// Three palettes, each in four states, every state on a freshly created button so no state carries
// over.
void Buttons()
{
    struct Set {
        const wchar_t* pszName;
        const wchar_t* pszText;
        COLORREF back, caption;
        int inc, corner;
        BOOL border;
    };
    const Set sets[] = {
        {L"button-install", L"立 即 安 装", RGB(19, 121, 184), RGB(255, 255, 255), 4, 2, FALSE},
        {L"button-browse", L"安装目录选择", RGB(244, 249, 255), RGB(0, 0, 0), 0, 0, TRUE},
        {L"button-default", L"默认颜色", RGB(255, 139, 49), RGB(255, 255, 255), 0, 0, FALSE},
    };
    for (const Set& s : sets) {
        // 0 normal, 1 hover, 2 hover then press, 3 hover then disabled; the hover move is sent for
        // states 1 to 3.
        for (int nState = 0; nState < 4; ++nState) {
            CButtonEx b;
            b.CreateEx(0, L"Button", L"", WS_CHILD | WS_VISIBLE, {20, 20, 170, 56}, SharedHost(), 1);
            b.SetWindowText(s.pszText);
            b.SetTextFont(100, s.inc);
            b.SetRoundCorners(s.corner, s.corner);
            b.SetBackColor(s.back);
            b.SetCaptionColor(s.caption);
            if (s.border)
                b.SetBorder(TRUE, RGB(176, 196, 223), 1);
            // Delivers posted messages, such as the one that lays the button out, before the
            // states are set.
            PumpMessages(20);
            if (nState >= 1) {
                CursorToClient(b, 70, 15);
                SendMouse(b, WM_MOUSEMOVE, 70, 15);
            }
            if (nState == 2)
                SendMouse(b, WM_LBUTTONDOWN, 70, 15, MK_LBUTTON);
            if (nState == 3)
                b.EnableWindow(FALSE);
            static const wchar_t* kStates[] = {L"normal", L"hover", L"pressed", L"disabled"};
            // After saving, capture is released and the cursor moved to a fixed screen point
            // before the next button.
            Save(b, (std::wstring(s.pszName) + L"-" + kStates[nState]).c_str());
            ::ReleaseCapture();
            ::SetCursorPos(690, 410);
        }
    }
}

void Progress()
{
    // The position is set directly on the member; Save's repaint draws it.
    for (int nPos : {0, 33, 66, 100}) {
        KxProgress p;
        p.CreateEx(0, L"Static", L"", WS_CHILD | WS_VISIBLE, {1, 100, 620, 106}, SharedHost(), 1004);
        p.m_nPos = nPos;
        Save(p, (L"progress-" + std::to_wstring(nPos)).c_str());
    }
}

void TitleButtons()
{
    CBitmap close, minimize;
    close.LoadBitmap(IDB_TITLE_CLOSE);
    minimize.LoadBitmap(IDB_TITLE_MINIMIZE);
    CImage banner;
    banner.Attach(static_cast<HBITMAP>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_SLIDE1),
                                                    IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    // Each state drawn over the banner's top-right corner, as the dialog does.
    static const wchar_t* kStates[] = {L"normal", L"hover", L"pressed", L"disabled"};
    for (int nState = 0; nState < 4; ++nState) {
        CStatic canvas;
        canvas.CreateEx(0, L"Static", L"", WS_CHILD | WS_VISIBLE, {0, 0, 621, 40}, SharedHost(), 9);
        // Repainted before drawing and validated after, so no pending paint wipes the banner and
        // buttons drawn through GetDC.
        Repaint(canvas);
        HDC hDC = ::GetDC(canvas);
        banner.BitBlt(hDC, 0, 0);
        // Close strip: 4 frames with mask 9 keying frames 0 and 3; minimize: 3 frames with mask 1
        // keying frame 0.
        CDUIButton btns[2];
        btns[0].m_pBitmap = &close;
        btns[0].m_nFrames = 4;
        btns[0].m_nTransMask = 9;
        // Both buttons are 26 x 24; minimize sits directly left of close, sharing x = 592.
        btns[0].m_rect = {592, 3, 618, 27};
        btns[1].m_pBitmap = &minimize;
        btns[1].m_nFrames = 3;
        btns[1].m_nTransMask = 1;
        btns[1].m_rect = {566, 3, 592, 27};
        for (CDUIButton& b : btns) {
            // Flags follow the same states as Buttons: pressed implies hover, and disabled sets no
            // other flag.
            b.m_bHover = nState == 1 || nState == 2;
            b.m_bPressed = nState == 2;
            b.m_bDisabled = nState == 3;
            b.Draw(hDC);
        }
        ::ReleaseDC(canvas, hDC);
        ::ValidateRect(canvas, nullptr);
        // Saved without a repaint: the drawing is the canvas's content.
        RECT rc;
        ::GetWindowRect(canvas, &rc);
        // The canvas content is copied into a compatible bitmap, since Save only captures windows.
        HDC hWin = ::GetWindowDC(canvas);
        HDC hMem = ::CreateCompatibleDC(hWin);
        HBITMAP hBmp = ::CreateCompatibleBitmap(hWin, 621, 40);
        HGDIOBJ hOld = ::SelectObject(hMem, hBmp);
        ::BitBlt(hMem, 0, 0, 621, 40, hWin, 0, 0, SRCCOPY);
        ::SelectObject(hMem, hOld);
        ::DeleteDC(hMem);
        ::ReleaseDC(canvas, hWin);
        // Reuse Save's file writing through a window-less path: paint it back.
        CStatic shot;
        // An SS_BITMAP static shows the copy so Save's repaint and capture reproduce it.
        shot.CreateEx(0, L"Static", L"", WS_CHILD | WS_VISIBLE | SS_BITMAP, {0, 50, 621, 90}, SharedHost(), 10);
        shot.SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBmp));
        Save(shot, (std::wstring(L"titlebuttons-") + kStates[nState]).c_str());
        ::DeleteObject(reinterpret_cast<HGDIOBJ>(shot.SendMessage(STM_SETIMAGE, IMAGE_BITMAP, 0)));
        ::DeleteObject(hBmp);
    }
}

// nKind picks the label setup: 0 plain fill, 1 gradient fill with white ink, 2 embossed, 3 blue
// underlined URL mode; the setters chain.
void Labels()
{
    struct Case {
        const wchar_t* pszName;
        const wchar_t* pszText;
        DWORD dwStyle;
        int nKind;
    };
    const Case cases[] = {
        {L"label-dir", L"安装路径", SS_RIGHT, 0},
        {L"label-disk", L"当前磁盘总容量：500 GB    可用空间：12 GB", SS_LEFT, 0},
        {L"label-gradient", L"渐变背景", SS_CENTER | SS_CENTERIMAGE, 1},
        {L"label-emboss", L"浮雕文字", SS_LEFT, 2},
        {L"label-link", L"www.example.test", SS_LEFT, 3},
    };
    for (const Case& c : cases) {
        CLabel l;
        l.CreateEx(0, L"Static", c.pszText, WS_CHILD | WS_VISIBLE | c.dwStyle, {20, 150, 320, 180}, SharedHost(), 1003);
        switch (c.nKind) {
        case 0: l.SetBackFill(RGB(241, 241, 241), 0, FALSE); break;
        case 1: l.SetBackFill(RGB(39, 119, 189), RGB(241, 241, 241), TRUE).SetInkColor(RGB(255, 255, 255)); break;
        case 2: l.SetBackFill(RGB(200, 200, 200), 0, FALSE).SetPointHeight(14).SetEmboss(TRUE, 1); break;
        case 3: l.SetBackFill(RGB(241, 241, 241), 0, FALSE).SetInkColor(RGB(0, 0, 238)).SetUnderlined(TRUE).SetUrlMode(TRUE, FALSE); break;
        }
        Save(l, c.pszName);
    }
}

void Edits()
{
    // 0 installer colours with 5-pixel margins, 1 default colours with the cursor over the box, 2
    // disabled.
    for (int nState = 0; nState < 3; ++nState) {
        CEditFlat e;
        HWND h = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"Edit", L"C:\\Program Files (x86)\\QoVelmo\\",
                                   WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 20, 200, 300, 26, SharedHost(), nullptr,
                                   nullptr, nullptr);
        ::SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        e.SubclassWindow(h);
        LOGFONTW lf;
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
        // The font height is set two below the stock GUI font's lfHeight, which replaces the font
        // as in the edit tests.
        e.SetFontHeight(lf.lfHeight - 2);
        if (nState == 0) {
            e.SetFlatColors(RGB(255, 255, 255), RGB(176, 196, 223));
            e.SetMargins(5, 5);
        }
        if (nState == 1) {  // default colours, cursor over the box
            CursorToClient(e, 40, 5);
            SendMouse(e, WM_MOUSEMOVE, 40, 5);
        }
        if (nState == 2)
            e.EnableWindow(FALSE);
        static const wchar_t* kStates[] = {L"installer", L"default-hover", L"disabled"};
        Save(e, (std::wstring(L"edit-") + kStates[nState]).c_str());
        ::SetCursorPos(690, 410);
        // Destroyed each time so the next state's edit stands alone.
        e.DestroyWindow();
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    // Without an output directory, prints usage and exits with 2.
    if (argc < 2) {
        std::fprintf(stderr, "usage: controls_gallery OUTDIR\n");
        return 2;
    }
    // The directory is created if needed; a failure, as when it already exists, is not checked.
    g_strOut = argv[1];
    ::CreateDirectoryW(g_strOut.c_str(), nullptr);
    // Touches the shared host before any control is made, so every control has its parent.
    SharedHost();
    Buttons();
    Progress();
    TitleButtons();
    Labels();
    Edits();
    return 0;
}
