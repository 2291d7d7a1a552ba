// The names, targets and values of the post-install steps (the texts every
// platform builds; the shortcuts and registry themselves are tested under Wine).
#include "enginetest.h"
#include "registration.h"

#include <gtest/gtest.h>

#include <string.h>

using namespace kxtest;

namespace {

TEST(Registration, UninstallValuesInOrder)
{
    strcpy(g_szProductName, Ansi(u"产品").c_str());
    UninstallValue values[UNINSTALL_VALUE_COUNT];
    GetUninstallValues(KxStringW(KXT("D:\\My Prog")), values);
    const char* names[] = {"DisplayName", "UninstallString", "DisplayIcon", "Publisher", "InstallLocation"};
    const char16_t* data[] = {u"产品", u"D:\\My Prog\\Uninstall.exe", u"D:\\My Prog\\scrvelmo.exe", u"Norvane",
                              u"D:\\My Prog\\"};
    for (int i = 0; i < UNINSTALL_VALUE_COUNT; ++i) {
        EXPECT_STREQ(names[i], values[i].pszName);
        EXPECT_EQ(data[i], U16(values[i].strData.GetString()));
    }
    EXPECT_EQ(u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\产品", U16(UninstallKeyPath().GetString()));
    g_szProductName[0] = 0;
}

TEST(Registration, BackslashIsAddedOnce)
{
    EXPECT_EQ(u"D:\\Prog\\", U16(WithBackslash(KxStringW(KXT("D:\\Prog"))).GetString()));
    EXPECT_EQ(u"D:\\Prog\\", U16(WithBackslash(KxStringW(KXT("D:\\Prog\\"))).GetString()));
}

}  // namespace
