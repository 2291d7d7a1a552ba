// Where the package ends: at the file's end, or in front of the certificate
// table a signer appended. The tables here are laid out as signers write
// them (SignLikeASigner); tests/package/signing signs with a real signer.
#include "enginetest.h"
#include "package.h"
#include "titlefield.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace kxtest;

namespace {

// Opens the package, reads the title field through the same PackageFile when asked, and returns
// GetEnd. A failed Open is only a non-fatal expectation, so GetEnd still runs on the unopened
// file.
DWORD PackageEnd(const fs::path& path, std::string* pTitle = nullptr)
{
    PackageFile f;
    std::u16string wide = path.u16string();
    EXPECT_TRUE(f.Open(reinterpret_cast<const KXCHAR*>(wide.c_str())));
    if (pTitle) {
        // The assignment below copies up to the first NUL; the extra byte past PACKAGE_TITLE_SIZE
        // leaves room for one after a full field.
        char field[PACKAGE_TITLE_SIZE + 1];
        ReadTitleField(f, field);
        *pTitle = field;
    }
    return f.GetEnd();
}

// Only the result code is checked: the Open result is not looked at, and the manifest text read
// into text is thrown away.
ManifestResult Manifest(const fs::path& path)
{
    PackageFile f;
    std::u16string wide = path.u16string();
    f.Open(reinterpret_cast<const KXCHAR*>(wide.c_str()));
    std::vector<unsigned char> text;
    return ReadManifest(f, text);
}

const FileSet kFiles = {{"a.bin", Pattern(70000, 1)}, {"sub/b.txt", Pattern(10, 2)}};

// Every alignment a signer can meet: a package of each length modulo 8,
// PE32 and PE32+, one and two signatures.
TEST(PackageEnd, ASignedPackageEndsWhereItsUnsignedFileEnded)
{
    // 2 formats × 8 overlay lengths × 2 signature counts gives 32 packages, each in a fresh
    // TempDir.
    for (bool bPlus : {false, true}) {
        for (size_t nOverlay = 0; nOverlay < 8; ++nOverlay) {
            for (int nSignatures : {1, 2}) {
                TempDir tmp;
                fs::path pkg = BuildPackage(tmp, kFiles, u"产品;签名", PeStub(bPlus, nOverlay));
                // The unsigned bytes are kept because their length is the end the signed package
                // must report.
                Bytes unsigned_ = ReadBytes(pkg);
                Bytes file = unsigned_;
                SignLikeASigner(file, bPlus, nSignatures);
                WriteBytes(pkg, file);
                SCOPED_TRACE("PE32+ " + std::to_string(bPlus) + " overlay " + std::to_string(nOverlay) +
                             " signatures " + std::to_string(nSignatures));
                std::string title;
                // The table is appended behind the package, so the end, the title and the manifest
                // must all read exactly as they did before signing.
                EXPECT_EQ(unsigned_.size(), PackageEnd(pkg, &title));
                EXPECT_EQ(Ansi(u"产品;签名"), title);
                EXPECT_EQ(MANIFEST_OK, Manifest(pkg));
            }
        }
    }
}

// Reads stop at the package's end: the certificate table is never taken
// for package bytes.
TEST(PackageEnd, ReadsStopAtThePackagesEnd)
{
    TempDir tmp;
    fs::path pkg = BuildPackage(tmp, kFiles, u"x", PeStub(false, 3));
    Bytes file = ReadBytes(pkg);
    // The length is taken before signing, while it is still the whole package.
    size_t nEnd = file.size();
    SignLikeASigner(file, false);
    WriteBytes(pkg, file);
    PackageFile f;
    std::u16string wide = pkg.u16string();
    ASSERT_TRUE(f.Open(reinterpret_cast<const KXCHAR*>(wide.c_str())));
    // ASSERT, because the seeks below are placed relative to this end.
    ASSERT_EQ(nEnd, f.GetEnd());
    unsigned char buf[16];
    // Four bytes remain before the end, so a 16-byte read returns only those 4 and never runs into
    // the table; the next read returns 0.
    f.Seek(DWORD(nEnd - 4));
    EXPECT_EQ(4, f.Read(buf, sizeof(buf)));
    EXPECT_EQ(0, memcmp(buf, "CCDD", 4));
    EXPECT_EQ(0, f.Read(buf, sizeof(buf)));
    // Only 2 bytes remain here, so a 4-byte read that would cross the end yields 0 rather than
    // mixing in table bytes.
    f.Seek(DWORD(nEnd - 2));
    EXPECT_EQ(0u, f.ReadU32());
}

// Directories that name no table of a signer's are ignored: the package
// then ends at the file's end, as in an unsigned file.
TEST(PackageEnd, OtherDirectoriesLeaveTheEndAtTheFilesEnd)
{
    // Each case pairs a name, shown on failure, with a change made to the package's bytes.
    struct Case {
        const char* pszName;
        std::function<void(Bytes&)> damage;
    };
    const Case cases[] = {
        {"unsigned", [](Bytes&) {}},
        {"past the end of the file",
         [](Bytes& f) {
             SignLikeASigner(f, false);
             // Adds 8 to the entry's size field, so the table claims 8 bytes more than the file
             // holds.
             PutU32At(f, SecurityEntryAt(false) + 4, U32At(f, SecurityEntryAt(false) + 4) + 8);
         }},
        {"offset and size wrapping around",
         [](Bytes& f) {
             SignLikeASigner(f, false);
             // In 32 bits, 0xFFFFFFF0 + (size + 0x10) wraps to exactly the file's size, so a plain
             // sum would seem to end at the file's end.
             SetSecurity(f, false, 0xFFFFFFF0u, uint32_t(f.size()) + 0x10);
         }},
        {"not ending at the file's end",
         [](Bytes& f) {
             SignLikeASigner(f, false);
             // Sixteen bytes after the table mean it no longer ends where the file does.
             f.insert(f.end(), 16, 'z');
         }},
        {"into the program image",
         [](Bytes& f) { SetSecurity(f, false, 0x300, uint32_t(f.size()) - 0x300); }},
        {"leaving no room for a trailer",
         [](Bytes& f) { SetSecurity(f, false, 0x400 + 8, uint32_t(f.size()) - 0x408); }},
        {"size 0", [](Bytes& f) { SetSecurity(f, false, uint32_t(f.size()), 0); }},
        {"first record longer than the table",
         [](Bytes& f) {
             SignLikeASigner(f, false);
             uint32_t nTable = U32At(f, SecurityEntryAt(false));
             // The table's offset is the entry's first field; its first record then claims 0x10000
             // bytes, more than the table holds.
             PutU32At(f, nTable, 0x10000);
         }},
        {"no directory entry 4",
         [](Bytes& f) {
             SignLikeASigner(f, false);
             // Offset 92 of a PE32 optional header is NumberOfRvaAndSizes; 4 leaves only entries 0
             // to 3, so the security entry at index 4 is absent.
             PutU32At(f, kPeOptionalAt + 92, 4);
         }},
        {"PE header outside the file",
         [](Bytes& f) {
             SignLikeASigner(f, false);
             // 0x3C holds the offset of the PE header, moved here far past the file.
             PutU32At(f, 0x3C, 0x7FFFFFF0u);
         }},
        {"section data outside the file",
         [](Bytes& f) {
             SignLikeASigner(f, false);
             // The section table follows a 224-byte PE32 optional header, and offset 16 of a
             // section header is SizeOfRawData, set so the first section's data runs past the
             // file.
             PutU32At(f, kPeOptionalAt + 224 + 16, 0x7FFFFFF0u);
         }},
    };
    for (const Case& c : cases) {
        TempDir tmp;
        fs::path pkg = BuildPackage(tmp, kFiles, u"x", PeStub(false, 5));
        Bytes file = ReadBytes(pkg);
        c.damage(file);
        WriteBytes(pkg, file);
        // The expected end is the altered file's full size, including any table or trailing bytes
        // the case left in place.
        EXPECT_EQ(file.size(), PackageEnd(pkg)) << c.pszName;
    }
}

// The job installs a signed package as the unsigned one, with the same reports.
TEST(PackageEnd, ASignedPackageInstalls)
{
    TempDir tmp;
    fs::path pkg = BuildPackage(tmp, kFiles, u"签名产品", PeStub(false, 6));
    // The unsigned install is the baseline whose reports the signed install must repeat.
    RunResult plain = RunInstall(pkg, tmp / "plain");
    Bytes file = ReadBytes(pkg);
    SignLikeASigner(file, false, 2);
    WriteBytes(pkg, file);
    RunResult signed_ = RunInstall(pkg, tmp / "signed");
    ASSERT_TRUE(signed_.bFinished);
    EXPECT_EQ(INSTALL_COMPLETED, signed_.Final().nCode);
    // ASSERT keeps the index loop below within both report lists.
    ASSERT_EQ(plain.reports.size(), signed_.reports.size());
    for (size_t i = 0; i < plain.reports.size(); ++i) {
        EXPECT_EQ(plain.reports[i].nCode, signed_.reports[i].nCode);
        EXPECT_EQ(plain.reports[i].nAmount, signed_.reports[i].nAmount);
    }
    // Each installed file must match its FileSet content byte for byte.
    for (const auto& f : kFiles) EXPECT_TRUE(ReadBytes(tmp / "signed" / f.first) == f.second) << f.first;
}

}  // namespace
