// A package kxpack did not make may carry a product name that cannot name a
// folder, a shortcut or a key: the files are installed, nothing is named
// after it, and the log says why.
#include "enginetest.h"
#include "productname.h"
#include "registration.h"

#include <gtest/gtest.h>

#include <string.h>

using namespace kxtest;

namespace {

// strProduct is the part of the title before ';', or the whole title when there is none. strRule
// is the reason text the log must give.
struct UnsafeTitle {
    const char* pszName;
    std::u16string strTitle;
    std::u16string strProduct;
    std::string strRule;
};

class UnsafeTitleTest : public ::testing::TestWithParam<UnsafeTitle> {};

TEST_P(UnsafeTitleTest, InstallsTheFilesAndNamesNothing)
{
    const UnsafeTitle& c = GetParam();
    TempDir tmp;
    FileSet files = {{"scrvelmo.exe", Pattern(100, 1)}, {"Uninstall.exe", Pattern(50, 2)}};
    fs::path pkg = BuildPackage(tmp, files);
    // The title is written in its ANSI form, as the package's title field holds it.
    SetTitleField(pkg, Ansi(c.strTitle));
    RunResult r = RunInstall(pkg, tmp / "out");
    EXPECT_EQ(INSTALL_COMPLETED, r.Final().nCode);
    EXPECT_TRUE(ReadBytes(tmp / "out" / "scrvelmo.exe") == files["scrvelmo.exe"]);
    // The log holds only the start line and the reason line, so no registration step ran or
    // failed.
    EXPECT_EQ((std::vector<std::string>{"Start Uncompress", "No shortcuts, no uninstall entry: product name \"" +
                                                                Ansi(c.strProduct) + "\": " + c.strRule}),
              LogLines(tmp / "out"));
}

INSTANTIATE_TEST_SUITE_P(Titles, UnsafeTitleTest,
                         ::testing::Values(UnsafeTitle{"Empty", u"", u"", "empty name"},
                                           UnsafeTitle{"OnlyVersion", u";1.0", u"", "empty name"},
                                           UnsafeTitle{"Backslash", u"产品\\x;1.0", u"产品\\x", "contains \\"},
                                           UnsafeTitle{"Colon", u"C:;1.0", u"C:", "reserved character (< > : \" | ? * /)"},
                                           UnsafeTitle{"Device", u"aux", u"aux", "device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9)"},
                                           UnsafeTitle{"Dots", u"..;1", u"..", "name made only of dots and spaces"}),
                         [](const ::testing::TestParamInfo<UnsafeTitle>& info) {
                             // The row's name becomes the suffix of the test's name.
                             return std::string(info.param.pszName);
                         });

// The name is read from the title field, as start-up reads it.
TEST(ProductName, LoadedFromTheTitleField)
{
    TempDir tmp;
    fs::path pkg = BuildPackage(tmp, {{"a", Pattern(5, 1)}}, u"示例产品;1.0");
    std::u16string path = pkg.u16string();
    // This reads the title field from the built package and keeps the part before ';' in
    // g_szProductName.
    LoadProductName(reinterpret_cast<const KXCHAR*>(path.c_str()));
    EXPECT_EQ(Ansi(u"示例产品"), std::string(g_szProductName));
    char szWhy[64] = "untouched";
    // When the name is usable, the check returns true and leaves the reason buffer as it was.
    EXPECT_TRUE(CheckProductNameFor(szWhy, sizeof(szWhy)));
    EXPECT_STREQ("untouched", szWhy);
    // For a missing file the name becomes empty and the check fails.
    LoadProductName(reinterpret_cast<const KXCHAR*>((tmp / "none.exe").u16string().c_str()));
    EXPECT_STREQ("", g_szProductName);
    EXPECT_FALSE(CheckProductNameFor(szWhy, sizeof(szWhy)));
}

}  // namespace
