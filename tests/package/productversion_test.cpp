// The product's version in the manifest, and the order of two versions that
// tells an upgrade, a repair and a downgrade.
#include "enginetest.h"
#include "packagefile.h"
#include "productversion.h"

#include <gtest/gtest.h>

using namespace kxtest;

namespace {

// The cast reads the UTF-16 literal as KXCHAR text.
KxStringW W(const char16_t* psz)
{
    return KxStringW(reinterpret_cast<const KXCHAR*>(psz));
}

TEST(ProductVersion, OrderOfTwoVersions)
{
    const struct {
        const char16_t* pszPackage;
        const char16_t* pszInstalled;
        VersionOrder order;
    } cases[] = {
        {u"2.0.0.0", u"1.0.0.0", VERSION_HIGHER},
        {u"1.0.0.0", u"2.0.0.0", VERSION_LOWER},
        {u"1.0.0.0", u"1.0.0.0", VERSION_SAME},
        {u"0.9.0.0", u"1.0.0.0", VERSION_LOWER},
        // Numbers, not text: 10 is more than 9, and leading zeros count for nothing.
        {u"1.10.0.0", u"1.9.0.0", VERSION_HIGHER},
        {u"1.09.0.0", u"1.9.0.0", VERSION_SAME},
        {u"1.2.3.4", u"1.2.3.5", VERSION_LOWER},
        {u"1.2.4.0", u"1.2.3.65535", VERSION_HIGHER},
        {u"65535.65535.65535.65535", u"0.0.0.0", VERSION_HIGHER},
        // One without a version decides nothing.
        {u"", u"1.0.0.0", VERSION_NOT_COMPARED},
        {u"1.0.0.0", u"", VERSION_NOT_COMPARED},
        {u"", u"", VERSION_NOT_COMPARED},
        {u"1.0.0", u"1.0.0.0", VERSION_NOT_COMPARED},
        {u"1.0.0.0.0", u"1.0.0.0", VERSION_NOT_COMPARED},
        {u"1.0.0.65536", u"1.0.0.0", VERSION_NOT_COMPARED},
        {u"1.0..0", u"1.0.0.0", VERSION_NOT_COMPARED},
        {u"1.0.0.0 ", u"1.0.0.0", VERSION_NOT_COMPARED},
        {u"-1.0.0.0", u"1.0.0.0", VERSION_NOT_COMPARED},
        {u"1.0.0.x", u"1.0.0.0", VERSION_NOT_COMPARED},
        {u"1.0.0.99999999999", u"1.0.0.0", VERSION_NOT_COMPARED},
    };
    // The case index in the message points to the failing row.
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        EXPECT_EQ(cases[i].order, ComparePackageVersion(W(cases[i].pszPackage), W(cases[i].pszInstalled)))
            << "case " << i;
}

std::u16string VersionOfManifest(const std::u16string& text)
{
    // A UTF-16LE byte-order mark, then each character low byte first, so u'[' (0x005B) becomes 5B
    // 00.
    Bytes b = {0xFF, 0xFE};
    for (char16_t c : text) {
        b.push_back(uint8_t(c));
        b.push_back(uint8_t(c >> 8));
    }
    KxIniFile ini;
    ini.LoadFromBuffer(b.data(), int(b.size()));
    return U16(ReadPackageVersion(ini).GetString());
}

TEST(ProductVersion, KeptInASectionOfItsOwn)
{
    // A minimal manifest of one file, with no [Product] section.
    const std::u16string entries = u"[FileCount]\r\nCount=1\r\n\r\n[FileInfo0]\r\nindex=0\r\n";
    EXPECT_EQ(u"1.2.3.4", VersionOfManifest(entries + u"\r\n[Product]\r\nVersion=1.2.3.4\r\n"));
    EXPECT_EQ(u"", VersionOfManifest(entries)) << "a package kxpack built before versions were kept";
    EXPECT_EQ(u"", VersionOfManifest(entries + u"[Product]\r\nVersion=1.2.3\r\n")) << "not a version";
    // Only Version under [Product] counts; the same key in a file section is ignored.
    EXPECT_EQ(u"", VersionOfManifest(entries + u"[FileInfo0]\r\nVersion=1.2.3.4\r\n")) << "another section";
}

// The installer reads the version of the package behind it before anything
// shows; a package without one, or no package at all, gives none.
TEST(ProductVersion, ReadFromTheInstallersPackage)
{
    // One TempDir is shared by all cases, each built by its own BuildPackage call.
    TempDir tmp;
    const struct {
        const char* pszWhat;
        FileSet files;
        // In the first case 3u << 16 | 1 is 0x00030001, high half 3 and low half 1, which with 7
        // reads back as 3.1.0.7.
        std::u16string strVersion;
    } cases[] = {
        {"a versioned program", {{"scrvelmo.exe", PeWithVersion(false, 3u << 16 | 1, 7)}}, u"3.1.0.7"},
        {"a program without a version", {{"scrvelmo.exe", PeStub(false)}}, u""},
        {"no program", {{"readme.txt", Pattern(10, 1)}}, u""},
    };
    auto read = [](const fs::path& p) {
        std::u16string path = p.u16string();
        PackageFile package;
        EXPECT_TRUE(package.Open(reinterpret_cast<const KXCHAR*>(path.c_str())));
        return U16(ReadPackageVersion(package).GetString());
    };
    for (const auto& c : cases) EXPECT_EQ(c.strVersion, read(BuildPackage(tmp, c.files))) << c.pszWhat;
    WriteBytes(tmp / "plain.exe", PeStub(false));
    // A program with no package still opens, as read expects, and gives no version.
    EXPECT_EQ(u"", read(tmp / "plain.exe"));
}

}  // namespace
