// The folder an installation goes into and the refusal of a downgrade, from
// the command line's folder, the product installed and the package's version.
#include "setuptarget.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds a KxStringW from a UTF-16 literal. The cast relies on KXCHAR holding the same code units
// as char16_t.
KxStringW W(const char16_t* psz)
{
    return KxStringW(reinterpret_cast<const KXCHAR*>(psz));
}

// Copies the string's UTF-16 units, up to its terminator, into a std::u16string so gtest can
// compare and print it.
std::u16string U(const KxStringW& str)
{
    return std::u16string(reinterpret_cast<const char16_t*>(str.GetString()));
}

TEST(SetupTarget, FolderAndDowngrade)
{
    // kNone marks an absent command-line folder, installed folder or version. As an expected
    // folder, it stands for the default rule.
    const char16_t* const kNone = u"";
    const struct {
        const char* pszWhat;
        const char16_t* pszCommandDir;
        const char16_t* pszInstalledFolder;
        const char16_t* pszInstalledVersion;
        const char16_t* pszPackageVersion;
        bool bAllow;
        const char16_t* pszFolder;
        bool bDowngrade;
    } cases[] = {
        {"nothing installed: the default rule", kNone, kNone, kNone, u"1.0.0.0", false, kNone, false},
        {"nothing installed, /D=", u"D:\\Apps\\P", kNone, kNone, u"1.0.0.0", false, u"D:\\Apps\\P", false},
        {"upgrade: the installed folder", kNone, u"C:\\Custom\\产品\\", u"1.0.0.0", u"2.0.0.0", false,
         u"C:\\Custom\\产品\\", false},
        {"upgrade, /D= wins", u"E:\\Elsewhere", u"C:\\Custom\\产品\\", u"1.0.0.0", u"2.0.0.0", false,
         u"E:\\Elsewhere", false},
        {"repair: the same version", kNone, u"C:\\Custom\\产品\\", u"2.0.0.0", u"2.0.0.0", false,
         u"C:\\Custom\\产品\\", false},
        {"downgrade refused", kNone, u"C:\\Custom\\产品\\", u"2.0.0.0", u"0.9.0.0", false, u"C:\\Custom\\产品\\", true},
        {"downgrade refused with /D= too", u"E:\\Elsewhere", u"C:\\Custom\\产品\\", u"2.0.0.0", u"0.9.0.0", false,
         u"E:\\Elsewhere", true},
        {"downgrade allowed", kNone, u"C:\\Custom\\产品\\", u"2.0.0.0", u"0.9.0.0", true, u"C:\\Custom\\产品\\", false},
        {"installed program without a version", kNone, u"C:\\Custom\\产品\\", kNone, u"0.9.0.0", false,
         u"C:\\Custom\\产品\\", false},
        {"package without a version", kNone, u"C:\\Custom\\产品\\", u"2.0.0.0", kNone, false, u"C:\\Custom\\产品\\",
         false},
    };
    // By the cases, a command-line folder wins over the installed folder. A downgrade is flagged
    // only when both versions exist, the package's version is lower and bAllow is false.
    for (const auto& c : cases) {
        InstalledProduct installed;
        installed.strFolder = W(c.pszInstalledFolder);
        installed.strVersion = W(c.pszInstalledVersion);
        // Only the folder and version of the installed product are set before the decision.
        SetupTarget t = DecideSetupTarget(W(c.pszCommandDir), installed, W(c.pszPackageVersion), c.bAllow);
        EXPECT_EQ(std::u16string(c.pszFolder), U(t.strFolder)) << c.pszWhat;
        EXPECT_EQ(c.bDowngrade, t.bDowngrade) << c.pszWhat;
    }
}

TEST(SetupTarget, DowngradeTextNamesBothVersionsAndTheSwitch)
{
    // The package version is passed first and the installed version second.
    std::u16string text = U(DowngradeText(W(u"0.9.0.0"), W(u"2.0.0.0")));
    for (const char16_t* part : {u"0.9.0.0", u"2.0.0.0", u"/ALLOWDOWNGRADE"})
        EXPECT_NE(std::u16string::npos, text.find(part)) << std::string(part, part + 3);
    // The installed version must appear before the package version in the text.
    EXPECT_LT(text.find(u"2.0.0.0"), text.find(u"0.9.0.0")) << "the installed version comes first";
}

}  // namespace
