// Faults the job guards against beyond the plain reading procedure: each ends
// the run with a final report and a log line, before anything is created.
#include "enginetest.h"
#include "extraction.h"
#include "installlog.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kxtest;

namespace {

// This builds the ThreeFiles package, lets the caller damage its bytes, runs the install into out,
// and keeps the final reports and failure lines. tmp is declared first so that it exists before
// the constructor body uses it.
struct DamagedRun {
    TempDir tmp;
    RunResult r;
    std::vector<std::string> log;

    explicit DamagedRun(const std::function<void(Bytes&)>& damage)
    {
        fs::path pkg = BuildPackage(tmp, ThreeFiles());
        Bytes b = ReadBytes(pkg);
        damage(b);
        WriteBytes(pkg, b);
        r = RunInstall(pkg, tmp / "out");
        log = FailureLines(tmp / "out");
    }
    // This returns an empty string when the run logged no failure line.
    std::string LastLog() const { return log.empty() ? "" : log.back(); }
};

// This rewrites one key of entry nEntry inside the package's manifest, editing the bytes in place.
void SetValue(Bytes& b, int nEntry, const char* pszKey, const std::u16string& value)
{
    EditManifest(b, [&](std::u16string& t) { SetManifestValue(t, nEntry, pszKey, value); });
}

TEST(Mended, IndexMismatchEndsWithAReport)
{
    // Entry 3 claims index 4 while standing at position 3. The log line joins the name, the
    // claimed index and the actual position without separators.
    DamagedRun run([](Bytes& b) { SetValue(b, 3, "index", u"4"); });
    EXPECT_EQ(INSTALL_BAD_LENGTH, run.r.Final().nCode);
    EXPECT_EQ(u"z.bin", run.r.Final().strText);
    EXPECT_EQ(Ansi(Msg(62) + u"_indexz.binindex=4position=3"), run.LastLog());
    // The entries before it are rolled back.
    EXPECT_EQ(std::vector<std::string>{"installlog.txt"}, FolderContents(run.tmp / "out"));
}

struct UnsafePath {
    const char16_t* pszRelativePath;
    const char16_t* pszFileName;
};

class UnsafePathTest : public ::testing::TestWithParam<UnsafePath> {};

// Entry 2's folder and name are both replaced. The report names rel+name as given, with no install
// folder in front, and the log tags it "_unsafe".
TEST_P(UnsafePathTest, IsRefusedBeforeAnythingIsCreated)
{
    std::u16string rel = GetParam().pszRelativePath, name = GetParam().pszFileName;
    DamagedRun run([&](Bytes& b) {
        SetValue(b, 2, "relativepath", rel);
        SetValue(b, 2, "filename", name);
    });
    EXPECT_EQ(INSTALL_PATH_FAILED, run.r.Final().nCode);
    EXPECT_EQ(rel + name, run.r.Final().strText);
    EXPECT_EQ(Ansi(Msg(59) + u"_unsafe" + rel + name), run.LastLog());
    // Entry 1 was installed and rolled back, nothing else was made, inside or outside.
    EXPECT_EQ(std::vector<std::string>{"installlog.txt"}, FolderContents(run.tmp / "out"));
    // A "..\" path would land beside out, in tmp, so neither escape nor b.bin may appear there.
    EXPECT_FALSE(fs::exists(run.tmp / "escape"));
    EXPECT_FALSE(fs::exists(run.tmp / "b.bin"));
}

// The cases cover steps up, rooted and drive paths, a drive-relative name, forward slashes, a
// spaced dot pair, an empty path segment, an empty name, a stream name, and the kept-copy suffix
// in any case, including on a folder with digits after it.
INSTANTIATE_TEST_SUITE_P(
    Paths, UnsafePathTest,
    ::testing::Values(UnsafePath{u"..\\", u"b.bin"}, UnsafePath{u"..\\escape\\", u"b.bin"},
                      UnsafePath{u"sub\\..\\..\\", u"b.bin"}, UnsafePath{u"", u".."},
                      UnsafePath{u"\\tmp\\", u"b.bin"}, UnsafePath{u"C:\\", u"b.bin"},
                      UnsafePath{u"", u"C:b.bin"}, UnsafePath{u"sub/../../", u"b.bin"},
                      UnsafePath{u"..", u"\\b.bin"}, UnsafePath{u". .\\", u"b.bin"},
                      UnsafePath{u"sub\\\\", u"b.bin"}, UnsafePath{u"sub\\", u""},
                      UnsafePath{u"", u"b.bin:stream"}, UnsafePath{u"", u"b.bin.~kxkept"},
                      UnsafePath{u"sub.~kxkept12\\", u"b.bin"}, UnsafePath{u"", u"B.BIN.~KXKEPT"}));

TEST(Mended, SafePathsPass)
{
    // The checker allows names that merely begin with dots, a folder without its trailing
    // backslash, the suffix not at the end, and a shortened suffix.
    for (auto p : {UnsafePath{u"", u"a.bin"}, UnsafePath{u"language\\", u"zh.dll"},
                   UnsafePath{u"a\\b c\\", u"..x"}, UnsafePath{u"sub", u"x.bin"},
                   UnsafePath{u"", u"b.~kxkept.bin"}, UnsafePath{u"", u"b.bin.~kxkep"}})
        EXPECT_TRUE(IsSafeEntryPath(KxStringW(reinterpret_cast<const KXCHAR*>(p.pszRelativePath)),
                                    KxStringW(reinterpret_cast<const KXCHAR*>(p.pszFileName))));
}

TEST(Mended, RecordBeyondTheFileIsRefusedBeforeTheFileIsMade)
{
    // One position lies far past the package and the other is negative. Both are refused before
    // sub\b.bin is created.
    for (const std::u16string& pos : {std::u16string(u"99999999"), std::u16string(u"-5")}) {
        DamagedRun run([&](Bytes& b) { SetValue(b, 2, "filepos", pos); });
        EXPECT_EQ(INSTALL_BAD_LENGTH, run.r.Final().nCode);
        EXPECT_EQ(u"b.bin", run.r.Final().strText);
        // The log cites the package's real size, read from setup.exe, after the offending filepos.
        std::u16string size = U16(std::to_string(fs::file_size(run.tmp / "setup.exe")));
        EXPECT_EQ(Ansi(Msg(62) + u"_pos" + run.r.strInstallDir + u"sub\\b.binfilepos=" + pos + u"filesize=" + size),
                  run.LastLog());
        EXPECT_FALSE(fs::exists(run.tmp / "out" / "sub" / "b.bin"));
    }
}

TEST(Mended, ChunkCountBeyondTheFileIsRefusedBeforeReading)
{
    DamagedRun run([](Bytes& b) {
        // This writes 0x10000000 into the 4 bytes just before entry 2's first chunk. The log shows
        // it in decimal as chunks=268435456.
        PutU32At(b, ChunkOffset(b, 2, 0) - 4, 0x10000000u);
    });
    EXPECT_EQ(INSTALL_BAD_LENGTH, run.r.Final().nCode);
    EXPECT_EQ(u"b.bin", run.r.Final().strText);
    EXPECT_EQ(Ansi(Msg(62) + u"_count" + run.r.strInstallDir + u"sub\\b.binchunks=268435456"), run.LastLog());
    // Apart from progress reports there is exactly one report, the final one, so no other failure
    // was reported first.
    EXPECT_EQ(1u, run.r.reports.size() - std::count_if(run.r.reports.begin(), run.r.reports.end(),
                                                       [](const Report& r) { return r.nCode == INSTALL_PROGRESS; }));
}

TEST(Mended, ManifestLengthsBeyondTheFileAreRefusedBeforeAllocating)
{
    struct {
        uint32_t iIniFileLen, nZiplen;
        const char* pszLog;
    } rows[] = {{100, 0x7FFFFF00u, "nZiplen > file size"},
                {100, 0xFFFFFFFFu, "nZiplen > file size"},
                {0xFFFFFFF0u, 200, "iIniFileLen > nZiplen * 1032"},
                {200 * 1032 + 2000, 200, "iIniFileLen > nZiplen * 1032"}};
    for (const auto& row : rows) {
        DamagedRun run([&](Bytes& b) {
            // The two lengths sit 144 and 140 bytes before the package's end.
            PutU32At(b, b.size() - 144, row.iIniFileLen);
            PutU32At(b, b.size() - 140, row.nZiplen);
        });
        EXPECT_EQ(INSTALL_BAD_LENGTH, run.r.Final().nCode) << row.pszLog;
        EXPECT_EQ(u"fileinfo.ini", run.r.Final().strText);
        EXPECT_EQ(row.pszLog, run.LastLog());
    }
}

TEST(Mended, FolderBeyondThePathLimitFailsCleanly)
{
    // The folder is 300 'd' characters plus a backslash. It passes the safety check but fails
    // creation, so its log line has no "_unsafe" tag and carries the full path.
    std::u16string rel(300, u'd');
    rel += u"\\";
    DamagedRun run([&](Bytes& b) { SetValue(b, 2, "relativepath", rel); });
    EXPECT_EQ(INSTALL_PATH_FAILED, run.r.Final().nCode);
    EXPECT_EQ(run.r.strInstallDir + rel, run.r.Final().strText);
    EXPECT_EQ(Ansi(Msg(59) + run.r.strInstallDir + rel), run.LastLog());
}

TEST(Mended, FilePathBeyondTheFileLayerFailsCleanly)
{
    // A 1100-character name fails when the file is opened. The log ends with the system's error
    // code, 206.
    std::u16string name(1100, u'f');
    DamagedRun run([&](Bytes& b) { SetValue(b, 2, "filename", name); });
    EXPECT_EQ(INSTALL_OPEN_FAILED, run.r.Final().nCode);
    EXPECT_EQ(run.r.strInstallDir + u"sub\\" + name, run.r.Final().strText);
    EXPECT_EQ(Ansi(Msg(60) + run.r.strInstallDir + u"sub\\" + name + u"  errcode=206"), run.LastLog());
}

TEST(Mended, InstallFolderBeyondThePathLimitFailsCleanly)
{
    TempDir tmp;
    fs::path pkg = BuildPackage(tmp, ThreeFiles());
    fs::path dir = tmp / std::string(1100, 'x');
    RunResult r = RunInstall(pkg, dir);
    EXPECT_EQ(INSTALL_PATH_FAILED, r.Final().nCode);
}

#ifndef _WIN32
// A full disk: files cannot grow past 50000 bytes; a.bin (40000) fits, b.bin
// (70000) fails in its second chunk with EFBIG.
TEST(Mended, FailedWriteIsReportedNotCompleted)
{
    TempDir tmp;
    fs::path pkg = BuildPackage(tmp, ThreeFiles());
    RunResult r;
    {
        // The size limit lasts only for this scope, so the checks below run without it.
        Hold limit = LimitFileSize(50000);
        r = RunInstall(pkg, tmp / "out");
    }
    EXPECT_EQ(INSTALL_WRITE_FAILED, r.Final().nCode);
    EXPECT_EQ(r.strInstallDir + u"sub\\b.bin", r.Final().strText);
    std::vector<std::string> log = FailureLines(tmp / "out");
    // The log reports errcode=112 even though, on this system, the write failed with EFBIG.
    EXPECT_EQ(Ansi(u"文件写入失败" + r.strInstallDir + u"sub\\b.bin  errcode=112"), log.back());
}
#endif

}  // namespace
