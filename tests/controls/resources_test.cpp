// The installer's resources, read back from an executable that carries them.
#include <windows.h>
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "dpipictures.h"
#include "resource.h"

namespace {

// The test executable itself, which carries the installer's resources.
HINSTANCE Module() { return ::GetModuleHandleW(nullptr); }

// A DLGTEMPLATEEX walker: header fields and items.
struct DialogItem {
    DWORD dwStyle, dwExStyle;
    short x, y, cx, cy;
    DWORD dwId;
    std::wstring strClass, strText;
};
// bMenu and bClass record only whether the template names a menu or a window class.
struct DialogTemplate {
    DWORD dwStyle = 0, dwExStyle = 0;
    short cx = 0, cy = 0;
    WORD wPointSize = 0;
    std::wstring strFace, strCaption;
    bool bMenu = false, bClass = false;
    std::vector<DialogItem> items;
};

// Rounds a pointer up to the next multiple of 4; for example, an address ending in 6 becomes one
// ending in 8. Each item of an extended template starts on a DWORD boundary.
const WORD* Align4(const WORD* p)
{
    return reinterpret_cast<const WORD*>((reinterpret_cast<ULONG_PTR>(p) + 3) & ~static_cast<ULONG_PTR>(3));
}

// Reads an sz_Or_Ord field; atoms of the predefined classes become their names.
std::wstring ReadSzOrOrd(const WORD*& p, bool* pPresent = nullptr)
{
    std::wstring s;
    // 0xFFFF marks an ordinal held in the next WORD. Ordinals 0x80 to 0x85 are the predefined
    // class atoms, in the order of kAtoms; any other ordinal becomes "#" and its number. Both
    // WORDs are consumed, and an ordinal always counts as present.
    if (*p == 0xFFFF) {
        static const wchar_t* kAtoms[] = {L"Button", L"Edit", L"Static", L"ListBox", L"ScrollBar", L"ComboBox"};
        WORD w = p[1];
        s = (w >= 0x80 && w <= 0x85) ? kAtoms[w - 0x80] : L"#" + std::to_wstring(w);
        p += 2;
        if (pPresent)
            *pPresent = true;
        return s;
    }
    // Otherwise the field is a null-terminated UTF-16 string. The terminator is skipped, and a
    // lone zero WORD (an empty string) means the field is absent.
    while (*p)
        s += static_cast<wchar_t>(*p++);
    ++p;
    if (pPresent)
        *pPresent = !s.empty();
    return s;
}

// Walks a DLGTEMPLATEEX. It reads the dlgVer and signature WORDs, help ID at byte 4, extended
// style at 8, style at 12, item count at 16, x and y at 18 and 20, and cx and cy at 22 and 24. The
// menu, class and caption follow from byte 26.
DialogTemplate ParseDialog(const void* pData)
{
    DialogTemplate t;
    const WORD* p = static_cast<const WORD*>(pData);
    // Uses EXPECT rather than ASSERT, because gtest's ASSERT macros work only in functions
    // returning void.
    EXPECT_EQ(p[0], 1);       // dlgVer
    EXPECT_EQ(p[1], 0xFFFF);  // extended template
    const BYTE* b = reinterpret_cast<const BYTE*>(p);
    DWORD dwHelp, dwEx, dwStyle;
    // memcpy reads each field without assuming its alignment.
    std::memcpy(&dwHelp, b + 4, 4);
    std::memcpy(&dwEx, b + 8, 4);
    std::memcpy(&dwStyle, b + 12, 4);
    t.dwExStyle = dwEx;
    t.dwStyle = dwStyle;
    WORD nItems;
    std::memcpy(&nItems, b + 16, 2);
    std::memcpy(&t.cx, b + 22, 2);
    std::memcpy(&t.cy, b + 24, 2);
    p = reinterpret_cast<const WORD*>(b + 26);
    ReadSzOrOrd(p, &t.bMenu);
    ReadSzOrOrd(p, &t.bClass);
    t.strCaption = ReadSzOrOrd(p);
    // With DS_SETFONT, the font block follows the caption: point size, then weight, then italic
    // and charset bytes sharing one WORD, then the face name.
    if (dwStyle & DS_SETFONT) {
        t.wPointSize = *p;
        p += 3;  // pointsize, weight, italic + charset
        t.strFace = ReadSzOrOrd(p);
    }
    // Each DLGITEMTEMPLATEEX holds help ID at 0, extended style at 4, style at 8, and x, y, cx, cy
    // at 12 to 18. A DWORD ID sits at 20, then class and text start at byte 24, followed by a WORD
    // count of creation-data bytes.
    for (WORD i = 0; i < nItems; ++i) {
        p = Align4(p);
        const BYTE* q = reinterpret_cast<const BYTE*>(p);
        DialogItem it;
        std::memcpy(&it.dwExStyle, q + 4, 4);
        std::memcpy(&it.dwStyle, q + 8, 4);
        std::memcpy(&it.x, q + 12, 2);
        std::memcpy(&it.y, q + 14, 2);
        std::memcpy(&it.cx, q + 16, 2);
        std::memcpy(&it.cy, q + 18, 2);
        std::memcpy(&it.dwId, q + 20, 4);
        p = reinterpret_cast<const WORD*>(q + 24);
        it.strClass = ReadSzOrOrd(p);
        it.strText = ReadSzOrOrd(p);
        WORD cbExtra = *p++;
        // Skips the creation data; Align4 at the top of the loop realigns the next item.
        p = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(p) + cbExtra);
        t.items.push_back(it);
    }
    return t;
}

// Finds the resource by integer ID in the running module. If it is missing, returns null and
// leaves *pcb unset; otherwise stores its size and returns its locked data.
const void* LoadRes(LPCWSTR pszType, int nId, DWORD* pcb)
{
    HRSRC h = ::FindResourceW(Module(), MAKEINTRESOURCEW(nId), pszType);
    if (!h)
        return nullptr;
    *pcb = ::SizeofResource(Module(), h);
    return ::LockResource(::LoadResource(Module(), h));
}

}  // namespace

TEST(Resources, DialogTemplateMatchesTheLayout)
{
    DWORD cb = 0;
    const void* pData = LoadRes(RT_DIALOG, IDD_KXSETUP_DIALOG, &cb);
    ASSERT_NE(pData, nullptr);
    // Chinese (PRC) is the language of the dialog.
    EXPECT_NE(::FindResourceExW(Module(), RT_DIALOG, MAKEINTRESOURCEW(IDD_KXSETUP_DIALOG),
                                MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED)),
              nullptr);
    DialogTemplate t = ParseDialog(pData);
    EXPECT_EQ(t.cx, 350);
    EXPECT_EQ(t.cy, 232);
    EXPECT_EQ(t.dwStyle, static_cast<DWORD>(WS_POPUP | WS_VISIBLE | WS_SYSMENU | DS_SETFONT | DS_FIXEDSYS));
    EXPECT_EQ(t.dwExStyle, static_cast<DWORD>(WS_EX_APPWINDOW));
    EXPECT_TRUE(t.strCaption.empty());
    EXPECT_FALSE(t.bMenu);
    EXPECT_FALSE(t.bClass);
    EXPECT_EQ(t.wPointSize, 9);
    EXPECT_EQ(t.strFace, L"MS Shell Dlg");

    // Every item's style is WS_CHILD | WS_VISIBLE plus its own bits.
    const DWORD kBase = WS_CHILD | WS_VISIBLE;
    struct Expected {
        DWORD dwId;
        const wchar_t* pszClass;
        const wchar_t* pszText;
        DWORD dwStyle;
        short x, y, cx, cy;
    } expected[] = {
        {IDOK, L"Button", L"确定", BS_DEFPUSHBUTTON | WS_TABSTOP, 140, 161, 75, 21},
        {IDC_LBL_DIR, L"Static", L"Static", SS_RIGHT | WS_GROUP, 44, 195, 35, 8},
        {IDC_EDIT_DIR, L"Edit", L"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 83, 193, 171, 15},
        {IDC_BTN_BROWSE, L"Button", L"Button1", BS_PUSHBUTTON | WS_TABSTOP, 253, 193, 50, 15},
        {IDC_LBL_DISK, L"Static", L"Static", SS_LEFT | WS_GROUP, 83, 214, 139, 8},
        {IDC_PROGRESS, L"Static", L"Static", SS_LEFT | WS_GROUP, 225, 159, 72, 8},
        {IDCANCEL, L"Button", L"确定", BS_DEFPUSHBUTTON | WS_TABSTOP, 206, 125, 68, 18},
    };
    // Items are compared by position, so the template must keep this order as well as this count.
    ASSERT_EQ(t.items.size(), sizeof(expected) / sizeof(expected[0]));
    for (size_t i = 0; i < t.items.size(); ++i) {
        const DialogItem& it = t.items[i];
        const Expected& e = expected[i];
        EXPECT_EQ(it.dwId, e.dwId) << i;
        // Class names are case-insensitive; the compiler may store them as
        // upper-case strings or as the predefined atoms.
        EXPECT_EQ(_wcsicmp(it.strClass.c_str(), e.pszClass), 0) << i;
        EXPECT_EQ(it.strText, e.pszText) << i;
        EXPECT_EQ(it.dwStyle, kBase | e.dwStyle) << i;
        EXPECT_EQ(it.dwExStyle, 0u) << i;
        EXPECT_EQ(it.x, e.x) << i;
        EXPECT_EQ(it.y, e.y) << i;
        EXPECT_EQ(it.cx, e.cx) << i;
        EXPECT_EQ(it.cy, e.cy) << i;
    }
}

// Every picture exists at 100, 125, 150 and 200 % display scaling, its
// sizes rounded from the 100 % ones as the dialog rounds them (MulDiv).
const int kScaleDpis[] = {96, 120, 144, 192};

// MulDiv rounds the scaled size to the nearest integer; for example, 621 * 120 / 96 = 776.25 gives
// 776.
int Scaled(int n, int dpi)
{
    return ::MulDiv(n, dpi, 96);
}

// The 100 % pictures are bitmap resources; the larger scales are stored
// compressed and read back through the dialog's loader.
HBITMAP LoadPicture(int id, int scale)
{
    // scale is an index into kScaleDpis (0 to 3), not a dpi.
    return KxLoadDrawnPicture(static_cast<UINT>(id), kScaleDpis[scale]);
}

TEST(Resources, BannerSlidesAre621By270At24BitsAtEveryScale)
{
    for (int k = 0; k < 4; ++k) {
        int dpi = kScaleDpis[k], cx = Scaled(621, dpi), cy = Scaled(270, dpi);
        for (int id : {IDB_SLIDE1, IDB_SLIDE2, IDB_SLIDE3}) {
            HBITMAP h = LoadPicture(id, k);
            ASSERT_NE(h, nullptr) << id << " at " << dpi;
            DIBSECTION ds{};
            // GetObjectW returns sizeof(DIBSECTION) only for a DIB section, so this check also
            // proves each picture is one.
            ASSERT_EQ(::GetObjectW(h, sizeof(ds), &ds), static_cast<int>(sizeof(ds))) << id;
            EXPECT_EQ(ds.dsBm.bmWidth, cx) << id << " at " << dpi;
            // The height is taken as absolute because a top-down DIB reports it as negative.
            EXPECT_EQ(std::abs(ds.dsBm.bmHeight), cy) << id << " at " << dpi;
            EXPECT_EQ(ds.dsBm.bmBitsPixel, 24) << id;
            // The ground is the window frame's blue.
            HDC hDC = ::CreateCompatibleDC(nullptr);
            HGDIOBJ hOld = ::SelectObject(hDC, h);
            // The two probes sit 2 pixels in from opposite corners.
            EXPECT_EQ(::GetPixel(hDC, 2, 2), RGB(39, 119, 189)) << id;
            EXPECT_EQ(::GetPixel(hDC, cx - 3, cy - 3), RGB(39, 119, 189)) << id;
            ::SelectObject(hDC, hOld);
            ::DeleteDC(hDC);
            ::DeleteObject(h);
        }
    }
}

TEST(Resources, TitleStripsHaveTheirFramesAndColoursAtEveryScale)
{
    // The close strip holds four frames and the minimize strip three; grounds[f] and inks[f] are
    // the only two colours allowed in frame f.
    struct Strip {
        int id;
        std::vector<COLORREF> grounds;
        std::vector<COLORREF> inks;
    } strips[] = {
        {IDB_TITLE_CLOSE, {RGB(157, 157, 157), RGB(255, 154, 64), RGB(223, 101, 11), RGB(157, 157, 157)}, {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(127, 127, 127)}},
        {IDB_TITLE_MINIMIZE, {RGB(157, 157, 157), RGB(0, 146, 208), RGB(0, 116, 166)}, {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)}},
    };
    for (int k = 0; k < 4; ++k) {
        int dpi = kScaleDpis[k], cxFrame = Scaled(26, dpi), cy = Scaled(24, dpi);
        for (const Strip& s : strips) {
            HBITMAP h = LoadPicture(s.id, k);
            ASSERT_NE(h, nullptr) << s.id << " at " << dpi;
            DIBSECTION ds{};
            ::GetObjectW(h, sizeof(ds), &ds);
            // Frames sit side by side, so the width is frame width times frame count; at 96 dpi
            // the close strip is 26 * 4 = 104.
            EXPECT_EQ(ds.dsBm.bmWidth, cxFrame * static_cast<int>(s.grounds.size())) << s.id << " at " << dpi;
            EXPECT_EQ(std::abs(ds.dsBm.bmHeight), cy) << s.id << " at " << dpi;
            EXPECT_EQ(ds.dsBm.bmBitsPixel, 24);
            HDC hDC = ::CreateCompatibleDC(nullptr);
            HGDIOBJ hOld = ::SelectObject(hDC, h);
            for (size_t f = 0; f < s.grounds.size(); ++f) {
                int x0 = static_cast<int>(f) * cxFrame;
                // Every pixel of a frame is its ground or its glyph colour: no
                // blended edge pixels that a colour key would leave as a fringe.
                int nInk = 0;
                for (int y = 0; y < cy; ++y) {
                    for (int x = x0; x < x0 + cxFrame; ++x) {
                        COLORREF cr = ::GetPixel(hDC, x, y);
                        ASSERT_TRUE(cr == s.grounds[f] || cr == s.inks[f])
                            << s.id << " at " << dpi << " frame " << f << " " << x << "," << y;
                        nInk += cr == s.inks[f];
                    }
                }
                // Each frame must hold a minimum number of ink pixels that scales with dpi: more
                // than 8, 10, 12 and 16 at the four scales.
                EXPECT_GT(nInk, 8 * dpi / 96) << s.id << " frame " << f;
                EXPECT_EQ(::GetPixel(hDC, x0, 0), s.grounds[f]);
            }
            ::SelectObject(hDC, hOld);
            ::DeleteDC(hDC);
            ::DeleteObject(h);
        }
    }
}

// The 100 % strips load as plain bitmaps: 104 is 4 frames of 26 and 78 is 3 frames of 26, all 24
// pixels tall.
TEST(Resources, TitleStripsLoadAsBitmapsWithTheirSizes)
{
    struct {
        int id, cx;
    } strips[] = {{IDB_TITLE_CLOSE, 104}, {IDB_TITLE_MINIMIZE, 78}};
    for (auto s : strips) {
        HBITMAP h = ::LoadBitmapW(Module(), MAKEINTRESOURCEW(s.id));
        ASSERT_NE(h, nullptr);
        BITMAP bm{};
        ::GetObjectW(h, sizeof(bm), &bm);
        EXPECT_EQ(bm.bmWidth, s.cx);
        EXPECT_EQ(bm.bmHeight, 24);
        ::DeleteObject(h);
    }
}

// 16 and 32 scaled to 125, 150 and 200 % give 20, 24, 32 and 40, 48, 64, so the directory must
// list exactly 16, 20, 24, 32, 40, 48 and 64 in that order.
TEST(Resources, IconGroupHoldsSmallAndLargeIconsAtEveryScale)
{
    HICON hIcon = ::LoadIconW(Module(), MAKEINTRESOURCEW(IDR_MAINFRAME));
    ASSERT_NE(hIcon, nullptr);
    ::DestroyIcon(hIcon);
    DWORD cb = 0;
    const BYTE* pDir = static_cast<const BYTE*>(LoadRes(RT_GROUP_ICON, IDR_MAINFRAME, &cb));
    ASSERT_NE(pDir, nullptr);
    WORD nCount;
    // In the GRPICONDIR, the entry count is the WORD at byte 4. It is followed by 14-byte entries
    // from byte 6, whose first byte is the width, with 0 standing for 256.
    std::memcpy(&nCount, pDir + 4, 2);
    std::vector<int> sizes;
    for (WORD i = 0; i < nCount; ++i)
        sizes.push_back(pDir[6 + 14 * i] == 0 ? 256 : pDir[6 + 14 * i]);
    const std::vector<int> expected = {16, 20, 24, 32, 40, 48, 64};
    EXPECT_EQ(sizes, expected);
    // LoadImageW is asked for each exact size. The colour bitmap, or the mask for a monochrome
    // icon, must have that width.
    for (int cx : expected) {
        HICON h = static_cast<HICON>(
            ::LoadImageW(Module(), MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON, cx, cx, 0));
        ASSERT_NE(h, nullptr) << cx;
        ICONINFO ii{};
        ASSERT_TRUE(::GetIconInfo(h, &ii));
        // GetIconInfo hands back bitmaps that the caller must delete.
        BITMAP bm{};
        ::GetObjectW(ii.hbmColor ? ii.hbmColor : ii.hbmMask, sizeof(bm), &bm);
        EXPECT_EQ(bm.bmWidth, cx);
        ::DeleteObject(ii.hbmColor);
        ::DeleteObject(ii.hbmMask);
        ::DestroyIcon(h);
    }
}

TEST(Resources, ManifestAsksForAdministratorCommonControls6AndDpiAwareness)
{
    DWORD cb = 0;
    const char* p = static_cast<const char*>(LoadRes(RT_MANIFEST, 1, &cb));
    ASSERT_NE(p, nullptr);
    // The resource data carries no terminator, so its size bounds the string.
    std::string s(p, cb);
    EXPECT_NE(s.find("level=\"requireAdministrator\""), std::string::npos);
    EXPECT_NE(s.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos);
    EXPECT_NE(s.find(">true</dpiAware>"), std::string::npos);
}

// A named CALLBACK: a lambda has the default calling convention, which is not
// the stdcall of DLGPROC in the 32-bit build.
static INT_PTR CALLBACK PassiveDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// Creates the dialog modeless, with no parent and a procedure that leaves every message to default
// handling. It checks that the seven controls exist and that the client area equals the template's
// 350 by 232 dialog units converted by MapDialogRect.
TEST(Resources, DialogOpensFromTheTemplate)
{
    HWND hDlg = ::CreateDialogParamW(Module(), MAKEINTRESOURCEW(IDD_KXSETUP_DIALOG), nullptr,
                                     PassiveDialogProc, 0);
    ASSERT_NE(hDlg, nullptr);
    for (int id : {IDOK, IDCANCEL, IDC_EDIT_DIR, IDC_BTN_BROWSE, IDC_LBL_DIR, IDC_LBL_DISK, IDC_PROGRESS})
        EXPECT_NE(::GetDlgItem(hDlg, id), nullptr) << id;
    RECT rc;
    ::GetClientRect(hDlg, &rc);
    RECT rcDu = {0, 0, 350, 232};
    ::MapDialogRect(hDlg, &rcDu);
    EXPECT_EQ(rc.right, rcDu.right);
    EXPECT_EQ(rc.bottom, rcDu.bottom);
    ::DestroyWindow(hDlg);
}
