// The uninstaller's list: written by the package module's writer behind a
// program, read back by its reader, signed or not; refused whole when one
// entry leaves the folder or the list does not hold together.
#include "enginetest.h"
#include "packagelayout.h"
#include "packagetrailer.h"
#include "uninstalllist.h"

#include <gtest/gtest.h>
#include <zlib.h>

using namespace kxtest;

namespace {

std::vector<PackageEntry> Product()
{
    // Two root entries, one two folders deep with non-ASCII names and a space, and one under
    // language\. Each folder ends in a backslash, and the root's folder is empty.
    return {Entry(u"", u"Uninstall.exe"), Entry(u"", u"scrvelmo.exe"), Entry(u"数据\\子目录\\", u"文件 一.txt"),
            Entry(u"language\\", u"zh.dll")};
}

// A PE program with bytes appended, as a file of tmp.
fs::path Program(const TempDir& tmp, const Bytes& appended, bool bSigned = false)
{
    Bytes file = PeStub(false);
    file.insert(file.end(), appended.begin(), appended.end());
    // Signing after the list is appended puts the certificate table behind it, so reading must
    // find the list in front of the table.
    if (bSigned) SignLikeASigner(file, false);
    fs::path p = tmp / "Uninstall.exe";
    WriteBytes(p, file);
    return p;
}

// The name read back is the title's text before ';', so the default gives "Sample".
Bytes ListBytes(const std::vector<PackageEntry>& entries, const char* pszTitle = "Sample;1.0")
{
    std::vector<unsigned char> b = UninstallListBytes(pszTitle, entries);
    return Bytes(b.begin(), b.end());
}

// A list of the given manifest text under the list's magic.
Bytes ListOfText(const std::u16string& text)
{
    Bytes bytes = {0xFF, 0xFE};
    for (char16_t c : text) kxpack::PutU16(bytes, uint16_t(c));
    // compressBound gives the largest compressed size, placed after a 4-byte field that holds the
    // uncompressed length.
    uLongf n = compressBound(uLong(bytes.size()));
    std::vector<unsigned char> out(4 + n);
    PutU32At(out, 0, uint32_t(bytes.size()));
    // compress2 at level 9 sets n to the actual size, and the resize trims the buffer to it.
    compress2(out.data() + 4, &n, bytes.data(), uLong(bytes.size()), 9);
    out.resize(4 + n);
    DWORD nBlock = DWORD(out.size());
    // The trailer records the text's length, the whole block's length and the six-byte title
    // "Sample" under the list's magic, so a text the writer would never produce still reads as a
    // list.
    AppendTrailer(out, DWORD(bytes.size()), nBlock, "Sample", 6, UNINSTALL_LIST_MAGIC);
    return Bytes(out.begin(), out.end());
}

UninstallListResult Read(const fs::path& p, UninstallList& list)
{
    PackageFile file;
    std::u16string s = p.u16string();
    EXPECT_TRUE(file.Open(reinterpret_cast<const KXCHAR*>(s.c_str())));
    // The file is closed again before the result is returned.
    UninstallListResult r = ReadUninstallList(file, list);
    file.Close();
    return r;
}

std::u16string U16(const KxStringW& s)
{
    // Copies GetLength characters from the buffer rather than scanning for a NUL.
    return std::u16string(reinterpret_cast<const char16_t*>(s.GetString()), size_t(s.GetLength()));
}

TEST(UninstallList, RoundTripUnsignedAndSigned)
{
    // The same list must read back alike from an unsigned and a signed program.
    for (bool bSigned : {false, true}) {
        TempDir tmp;
        UninstallList list;
        std::string title = Ansi(u"示例产品;1.0");
        ASSERT_EQ(UNINSTALL_LIST_OK, Read(Program(tmp, ListBytes(Product(), title.c_str()), bSigned), list));
        EXPECT_EQ(Ansi(u"示例产品"), std::string(list.szProductName));
        std::vector<PackageEntry> want = Product();
        // ASSERT keeps the index loop within both lists.
        ASSERT_EQ(want.size(), list.entries.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(U16(want[i].strRelativePath), U16(list.entries[i].strRelativePath)) << i;
            EXPECT_EQ(U16(want[i].strFileName), U16(list.entries[i].strFileName)) << i;
        }
    }
}

// The product's version travels with the list, for the uninstaller's /LOG=;
// a list without one (or from before versions were kept) reads as none.
TEST(UninstallList, ProductVersionRoundTrip)
{
    // One list has a version and one has none; the empty one must read back as empty.
    const char16_t* const versions[] = {u"2.0.0.0", u""};
    for (const char16_t* pszVersion : versions) {
        TempDir tmp;
        std::vector<unsigned char> b =
            UninstallListBytes("Sample", Product(), KxStringW(reinterpret_cast<const KXCHAR*>(pszVersion)));
        UninstallList list;
        ASSERT_EQ(UNINSTALL_LIST_OK, Read(Program(tmp, Bytes(b.begin(), b.end()), false), list));
        EXPECT_EQ(std::u16string(pszVersion), U16(list.strVersion));
        EXPECT_EQ(Product().size(), list.entries.size());
    }
}

TEST(UninstallList, AnEmptyListIsAList)
{
    TempDir tmp;
    UninstallList list;
    // A list with no entries is still accepted, and its title still gives the name.
    EXPECT_EQ(UNINSTALL_LIST_OK, Read(Program(tmp, ListBytes({})), list));
    EXPECT_TRUE(list.entries.empty());
    EXPECT_EQ(std::string("Sample"), list.szProductName);
}

// Each entry leaves the folder one way: the whole list is refused, with no
// entry handed out.
TEST(UninstallList, AnEntryLeavingTheFolderRefusesTheList)
{
    const struct {
        const char16_t* pszDir;
        const char16_t* pszName;
    } escapes[] = {
        {u"..\\", u"outside.txt"}, {u"a\\..\\..\\", u"x.txt"}, {u"", u".."},           {u"C:\\", u"x.txt"},
        {u"\\", u"root.txt"},      {u"", u"C:x.txt"},           {u"a/../../", u"x"},   {u"a\\. .\\", u"x"},
        {u"", u""},                {u"a\\\\", u"x"},            {u"", u"file:stream"}, {u"\\\\server\\share\\", u"x"},
    };
    for (const auto& esc : escapes) {
        TempDir tmp;
        std::vector<PackageEntry> entries = Product();
        // Each escape goes in at position 2, between valid entries, so the refusal does not rest
        // on where the entry stands.
        entries.insert(entries.begin() + 2, Entry(esc.pszDir, esc.pszName));
        UninstallList list;
        EXPECT_EQ(UNINSTALL_LIST_UNSAFE, Read(Program(tmp, ListBytes(entries)), list))
            << Ansi(esc.pszDir) << "|" << Ansi(esc.pszName);
        // A refused list hands out no entries, not even the valid ones read before the bad entry.
        EXPECT_TRUE(list.entries.empty());
    }
}

TEST(UninstallList, WhatIsNoListOrADamagedOne)
{
    const struct {
        const char* pszWhat;
        Bytes appended;
        UninstallListResult want;
    } cases[] = {
        {"nothing appended", {}, UNINSTALL_LIST_MISSING},
        {"an installer's package", [] {
             Bytes b = ListBytes(Product());
             // The last bytes become the installer's package magic, so this is a package and not a
             // list: MISSING, not DAMAGED.
             std::copy(PACKAGE_MAGIC, PACKAGE_MAGIC + PACKAGE_MAGIC_SIZE, b.end() - PACKAGE_MAGIC_SIZE);
             return b;
         }(), UNINSTALL_LIST_MISSING},
        {"the block cut", [] {
             Bytes b = ListBytes(Product());
             // Dropping the first 10 bytes leaves the trailer intact but the block shorter than it
             // records.
             b.erase(b.begin(), b.begin() + 10);
             return b;
         }(), UNINSTALL_LIST_DAMAGED},
        {"the stream damaged", [] {
             Bytes b = ListBytes(Product());
             // Flipping bits in bytes 8 to 19 keeps the lengths but spoils the data between them.
             for (size_t i = 8; i < 20; ++i) b[i] ^= 0x5A;
             return b;
         }(), UNINSTALL_LIST_DAMAGED},
        {"a count beyond its sections", ListOfText(u"[FileCount]\r\nCount=2000000000\r\n[FileInfo0]\r\nfilename=a\r\n"),
         UNINSTALL_LIST_DAMAGED},
        {"a negative count", ListOfText(u"[FileCount]\r\nCount=-1\r\n"), UNINSTALL_LIST_DAMAGED},
        {"no product name", ListBytes(Product(), ";1.0"), UNINSTALL_LIST_NO_NAME},
        {"a product name naming a nested key", ListBytes(Product(), "a\\b;1.0"), UNINSTALL_LIST_NO_NAME},
        {"a device as product name", ListBytes(Product(), "NUL;1.0"), UNINSTALL_LIST_NO_NAME},
    };
    for (const auto& c : cases) {
        TempDir tmp;
        UninstallList list;
        EXPECT_EQ(c.want, Read(Program(tmp, c.appended), list)) << c.pszWhat;
        // Every refused or absent list leaves the entries empty.
        EXPECT_TRUE(list.entries.empty()) << c.pszWhat;
    }
}

}  // namespace
