// The installed product's places from its folder and its name: the same
// paths whether the folder ends in "\" or not, names of any script.
#include <gtest/gtest.h>
#include "productlayout.h"

#include <string>

namespace {

KxStringW K(const char16_t* psz)
{
    return KxStringW(reinterpret_cast<const KXCHAR*>(psz));
}

std::u16string U(const KxStringW& str)
{
    return std::u16string(reinterpret_cast<const char16_t*>(str.GetString()));
}

TEST(ProductLayout, PlacesFromFolderAndName)
{
    const struct {
        const char16_t* pszFolder;
        const char16_t* pszProduct;
        const char16_t* pszBase;  // the folder as every place starts
    } cases[] = {
        {u"C:\\Program Files\\Prod", u"Prod", u"C:\\Program Files\\Prod\\"},
        {u"C:\\Program Files\\Prod\\", u"Prod", u"C:\\Program Files\\Prod\\"},
        {u"D:\\", u"X", u"D:\\"},
        {u"D:\\软件\\产品", u"产品 2", u"D:\\软件\\产品\\"},
        {u"E:\\Ελληνικά\\Кириллица\\", u"Ｐｒｏｄ É", u"E:\\Ελληνικά\\Кириллица\\"},
    };
    for (const auto& c : cases) {
        KxProductLayout layout(K(c.pszFolder), K(c.pszProduct));
        std::u16string base(c.pszBase);
        std::u16string product(c.pszProduct);
        EXPECT_EQ(base, U(layout.Folder())) << U(K(c.pszFolder)).size();
        EXPECT_EQ(product, U(layout.Product()));
        EXPECT_EQ(base + u"scrvelmo.exe", U(layout.MainProgram()));
        EXPECT_EQ(base + u"Uninstall.exe", U(layout.Uninstaller()));
        EXPECT_EQ(base + u"installlog.txt", U(layout.Log()));
        EXPECT_EQ(u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + product, U(layout.UninstallKey()));
        // The shell's folders, given with and without their "\".
        for (const char16_t* pszPrograms : {u"C:\\ProgramData\\Start Menu\\Programs", u"C:\\ProgramData\\Start Menu\\Programs\\"}) {
            std::u16string menu = u"C:\\ProgramData\\Start Menu\\Programs\\" + product + u"\\";
            EXPECT_EQ(menu, U(layout.StartMenuIn(K(pszPrograms))));
            EXPECT_EQ(menu + product + u".lnk", U(KxProductLayout::ShortcutIn(K(menu.c_str()), K(c.pszProduct))));
            EXPECT_EQ(menu + u"卸载.lnk", U(KxProductLayout::ShortcutIn(K(menu.c_str()), K(u"卸载"))));
        }
        for (const char16_t* pszDesktop : {u"C:\\Users\\Public\\Desktop", u"C:\\Users\\Public\\Desktop\\"})
            EXPECT_EQ(u"C:\\Users\\Public\\Desktop\\" + product + u".lnk", U(layout.DesktopLinkIn(K(pszDesktop))));
    }
}

// A shell without the folder: no place, rather than one at the drive's top.
TEST(ProductLayout, NoShellFolderNoPlace)
{
    KxProductLayout layout(K(u"C:\\P"), K(u"Prod"));
    EXPECT_TRUE(layout.StartMenuIn(KxStringW()).IsEmpty());
    EXPECT_TRUE(layout.DesktopLinkIn(KxStringW()).IsEmpty());
    EXPECT_TRUE(KxProductLayout::ShortcutIn(KxStringW(), K(u"Prod")).IsEmpty());
}

}  // namespace
