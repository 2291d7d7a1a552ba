// The names, targets and values of the post-install steps (the texts every
// platform builds; the shortcuts and registry themselves are tested under Wine).
#include "enginetest.h"
#include "registration.h"

#include <gtest/gtest.h>

#include <string.h>

#include <vector>

using namespace kxtest;

namespace {

struct ExpectedValue {
    const char* pszName;
    // nNumber is compared only when pszText is null.
    const char16_t* pszText;  // null: a DWORD
    unsigned nNumber;
};

void ExpectValues(const UninstallValue* values, int nCount, const std::vector<ExpectedValue>& expected)
{
    // ASSERT returns early on a count mismatch, so the loop never indexes past the written values.
    ASSERT_EQ(int(expected.size()), nCount);
    for (int i = 0; i < nCount; ++i) {
        EXPECT_STREQ(expected[i].pszName, values[i].pszName);
        if (expected[i].pszText) {
            EXPECT_EQ(UNINSTALL_SZ, values[i].nType) << expected[i].pszName;
            EXPECT_EQ(expected[i].pszText, U16(values[i].strData.GetString()));
        } else {
            EXPECT_EQ(UNINSTALL_DWORD, values[i].nType) << expected[i].pszName;
            EXPECT_EQ(expected[i].nNumber, values[i].nNumber) << expected[i].pszName;
        }
    }
}

// The five values first, in their order; the uninstaller's path quoted in
// both commands, since the folder holds spaces.
TEST(Registration, UninstallValuesInOrder)
{
    // The global name feeds DisplayName and the key path; it is cleared at the end so other tests
    // see it empty.
    strcpy(g_szProductName, Ansi(u"产品").c_str());
    UninstallValue values[UNINSTALL_VALUE_MAX];
    // 5000 bytes give an EstimatedSize of 5, since 5000/1024 is about 4.88 and rounds up.
    int nCount = GetUninstallValues(KxStringW(KXT("D:\\My Prog")), {5000, KxStringW(KXT("1.2.3.4"))}, values);
    ExpectValues(values, nCount,
                 {{"DisplayName", u"产品", 0},
                  {"UninstallString", u"\"D:\\My Prog\\Uninstall.exe\"", 0},
                  {"DisplayIcon", u"D:\\My Prog\\scrvelmo.exe", 0},
                  {"Publisher", u"Norvane", 0},
                  {"InstallLocation", u"D:\\My Prog\\", 0},
                  {"QuietUninstallString", u"\"D:\\My Prog\\Uninstall.exe\" /S", 0},
                  {"EstimatedSize", nullptr, 5},
                  {"NoModify", nullptr, 1},
                  {"NoRepair", nullptr, 1},
                  {"DisplayVersion", u"1.2.3.4", 0}});
    EXPECT_EQ(u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\产品", U16(UninstallKeyPath().GetString()));
    g_szProductName[0] = 0;
}

// A program without a version resource: no DisplayVersion at all.
TEST(Registration, NoVersionNoDisplayVersion)
{
    UninstallValue values[UNINSTALL_VALUE_MAX];
    // With an empty version, DisplayVersion is dropped, leaving 9 values. Index 6 is
    // EstimatedSize, 0 for 0 bytes.
    int nCount = GetUninstallValues(KxStringW(KXT("C:\\P\\")), {0, KxStringW()}, values);
    ASSERT_EQ(9, nCount);
    for (int i = 0; i < nCount; ++i) EXPECT_STRNE("DisplayVersion", values[i].pszName);
    EXPECT_EQ(0u, values[6].nNumber);
}

// Sizes are divided by 1024 rounding up. 106680000 gives 104180 because 104179*1024 = 106679296 is
// short of it. 0x3FFFFFFFC00 is exactly 0xFFFFFFFF KB, and anything larger stays clamped there.
TEST(Registration, EstimatedSizeRoundsUpToKB)
{
    const struct {
        unsigned long long ullBytes;
        unsigned nKB;
    } cases[] = {{0, 0}, {1, 1}, {1023, 1}, {1024, 1}, {1025, 2}, {106680000, 104180},
                 {0x3FFFFFFFC00ull, 0xFFFFFFFFu}, {0x3FFFFFFFC01ull, 0xFFFFFFFFu}, {~0ull, 0xFFFFFFFFu}};
    for (const auto& c : cases) EXPECT_EQ(c.nKB, EstimatedSizeKB(c.ullBytes)) << c.ullBytes;
}

TEST(Registration, BackslashIsAddedOnce)
{
    // A missing trailing backslash is added, and one that is already present is not doubled.
    EXPECT_EQ(u"D:\\Prog\\", U16(WithBackslash(KxStringW(KXT("D:\\Prog"))).GetString()));
    EXPECT_EQ(u"D:\\Prog\\", U16(WithBackslash(KxStringW(KXT("D:\\Prog\\"))).GetString()));
}

}  // namespace
