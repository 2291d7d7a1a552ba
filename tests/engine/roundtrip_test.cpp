// Packages built by the writer install byte-exactly through the real job.
#include "enginetest.h"

#include <gtest/gtest.h>

using namespace kxtest;

namespace {

// Uses ASSERT for each file's existence, so the first missing file ends this helper and the files
// after it go unchecked; the bytes are compared with EXPECT, so every differing file is reported.
void ExpectInstalled(const fs::path& dir, const FileSet& files)
{
    for (const auto& f : files) {
        fs::path p = dir / fs::u8path(f.first);
        ASSERT_TRUE(fs::is_regular_file(p)) << f.first;
        EXPECT_TRUE(ReadBytes(p) == f.second) << f.first << " differs";
    }
}

// Sum of the amounts after the first report, per file and in all.
void ExpectProgressAddsUp(const RunResult& r, const FileSet& files)
{
    // The first report announces the run's total: its amount is PROGRESS_TOTAL_MARK rather than a
    // byte count, its text is empty, and nTotal must equal the sum of all file sizes.
    ASSERT_FALSE(r.reports.empty());
    const Report& first = r.reports.front();
    EXPECT_EQ(INSTALL_PROGRESS, first.nCode);
    EXPECT_EQ(PROGRESS_TOTAL_MARK, first.nAmount);
    EXPECT_TRUE(first.strText.empty());
    long long nTotal = 0;
    for (const auto& f : files) nTotal += (long long)f.second.size();
    EXPECT_EQ(nTotal, first.nTotal);
    long long nSum = 0;
    std::map<std::u16string, long long> perFile;
    // Skips report 0, the total, and the last report, the final one; with four reports, only
    // reports 1 and 2 are summed.
    for (size_t i = 1; i + 1 < r.reports.size(); ++i) {
        EXPECT_EQ(INSTALL_PROGRESS, r.reports[i].nCode);
        nSum += r.reports[i].nAmount;
        perFile[r.reports[i].strText] += r.reports[i].nAmount;
    }
    EXPECT_EQ(nTotal, nSum);
    for (const auto& f : files) {
        // An empty file adds no bytes to the sum. Reports name a file by its bare name, so the
        // lookup drops the folders from the path.
        if (f.second.empty()) continue;
        std::u16string name = U16(fs::u8path(f.first).filename().u8string());
        EXPECT_EQ((long long)f.second.size(), perFile[name]) << f.first;
    }
}

// A named file set; the name becomes part of each generated test's name.
struct RoundTrip {
    const char* pszName;
    FileSet files;
};

// Each package in both forms: zlib chunks, and solid.
class RoundTripTest : public ::testing::TestWithParam<std::tuple<RoundTrip, bool>> {};

// The bool parameter picks the form: true builds with kTestSolid's settings, false passes null and
// gets zlib chunks. The run must complete with empty text, write every file exactly, and add its
// progress up correctly.
TEST_P(RoundTripTest, InstallsByteExactly)
{
    const FileSet& files = std::get<0>(GetParam()).files;
    TempDir tmp;
    fs::path pkg = BuildPackage(tmp, files, u"KxTest", Bytes(), std::get<1>(GetParam()) ? &kTestSolid : nullptr);
    fs::path dir = tmp / "out";
    RunResult r = RunInstall(pkg, dir);
    ASSERT_EQ(INSTALL_COMPLETED, r.Final().nCode);
    EXPECT_TRUE(r.Final().strText.empty());
    ExpectInstalled(dir, files);
    ExpectProgressAddsUp(r, files);
    // Progress and the pause come per chunk of 32 KB in both forms.
    for (size_t i = 1; i + 1 < r.reports.size(); ++i) EXPECT_LE(r.reports[i].nAmount, 32768);
    // A clean run logs only its start line: no failure line and no rollback lines.
    EXPECT_EQ(std::vector<std::string>{"Start Uncompress"}, LogLines(dir));
}

// File sizes are i*37 mod 2000, so they vary from 0 (i = 0) through 1998 (i = 54) and wrap to 35
// at i = 55; i also seeds each pattern.
FileSet ManySmallFiles()
{
    FileSet files;
    for (int i = 0; i < 300; ++i) files["many/f" + std::to_string(i) + ".dat"] = Pattern(size_t(i * 37 % 2000), uint32_t(i));
    return files;
}

// The sets cover sizes at chunk edges (exact multiples of 32768 and one byte past them), empty
// files, no files at all, deep and non-ASCII paths, and many small files.
const RoundTrip kPackages[] = {
        RoundTrip{"SubFolders",
                  {{"scrvelmo.exe", Pattern(70000, 1)},
                   {"Uninstall.exe", Pattern(5000, 2)},
                   {"language/zh.dll", Pattern(40000, 3)},
                   {"language/deep/er/x.dat", Pattern(100, 4)},
                   {"图片/标志.bmp", Pattern(3000, 5)}}},
        RoundTrip{"EmptyFiles", {{"a.txt", {}}, {"sub/b.txt", {}}, {"c.txt", Pattern(10, 6)}}},
        RoundTrip{"WholeChunks", {{"k3.bin", Pattern(3 * 32768, 7)}, {"k1.bin", Pattern(32768, 8)}}},
        RoundTrip{"LastChunkOneByte", {{"one.bin", Pattern(2 * 32768 + 1, 9)}, {"tiny.bin", Pattern(1, 10)}}},
        RoundTrip{"EntryZeroOnly", {}},
        RoundTrip{"EmptyFileOnly", {{"empty.txt", {}}}},
        // Longer than a stream of the tests' solid form: its bytes lie in both streams.
        RoundTrip{"LargerThanAStream", {{"a.bin", Pattern(5000, 11)}, {"big.bin", Pattern(400000, 12)}, {"z.bin", Pattern(3, 13)}}},
        RoundTrip{"ManySmallFiles", ManySmallFiles()},
};

// Each package runs in both forms, and the suffix names the form, e.g. "WholeChunksSolid" and
// "WholeChunksZlib".
INSTANTIATE_TEST_SUITE_P(
    Packages, RoundTripTest, ::testing::Combine(::testing::ValuesIn(kPackages), ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<RoundTrip, bool>>& info) {
        return std::string(std::get<0>(info.param).pszName) + (std::get<1>(info.param) ? "Solid" : "Zlib");
    });

// With no files, the run sends exactly two reports: the total announcement with nTotal 0, then
// completion.
TEST(RoundTrip, OnlyEntryZeroAnnouncesTotalZero)
{
    TempDir tmp;
    RunResult r = RunInstall(BuildPackage(tmp, {}), tmp / "out");
    ASSERT_EQ(2u, r.reports.size());
    EXPECT_EQ(INSTALL_PROGRESS, r.reports[0].nCode);
    EXPECT_EQ(0, r.reports[0].nTotal);
    EXPECT_EQ(PROGRESS_TOTAL_MARK, r.reports[0].nAmount);
    EXPECT_EQ(INSTALL_COMPLETED, r.reports[1].nCode);
}

// N = 0, whether said or missing: no progress report at all, straight to report 0.
TEST(RoundTrip, NoEntriesSendsOnlyCompletion)
{
    // Both manifests replace one that lists a.txt, whose data stays in the package: one says
    // Count=0 and the other has no FileCount section. Either way the run sends only the completion
    // report and writes no a.txt.
    for (const char16_t* pszText : {u"[FileCount]\r\nCount=0\r\n", u"[Other]\r\nx=1\r\n"}) {
        TempDir tmp;
        fs::path pkg = BuildPackage(tmp, {{"a.txt", Pattern(10, 1)}});
        Bytes b = ReadBytes(pkg);
        ReplaceManifest(b, pszText);
        WriteBytes(pkg, b);
        RunResult r = RunInstall(pkg, tmp / "out");
        ASSERT_EQ(1u, r.reports.size());
        EXPECT_EQ(INSTALL_COMPLETED, r.Final().nCode);
        EXPECT_FALSE(fs::exists(tmp / "out" / "a.txt"));
    }
}

// The old 100000-byte file is longer than the new 1000 bytes; the exact comparison fails unless
// the file is cut to its new length.
TEST(RoundTrip, ExistingLongerFileIsCutToTheNewContent)
{
    TempDir tmp;
    FileSet files = {{"sub/f.bin", Pattern(1000, 1)}};
    WriteFiles(tmp / "out", {{"sub/f.bin", Pattern(100000, 2)}});
    RunResult r = RunInstall(BuildPackage(tmp, files), tmp / "out");
    ASSERT_EQ(INSTALL_COMPLETED, r.Final().nCode);
    ExpectInstalled(tmp / "out", files);
}

TEST(RoundTrip, MagicBytesAreNotLookedAt)
{
    TempDir tmp;
    FileSet files = {{"a.bin", Pattern(50000, 3)}};
    fs::path pkg = BuildPackage(tmp, files);
    Bytes b = ReadBytes(pkg);
    // Overwrites the package's last 8 bytes with 'Z'; the install must still complete and match.
    for (size_t i = b.size() - 8; i < b.size(); ++i) b[i] = 'Z';
    WriteBytes(pkg, b);
    RunResult r = RunInstall(pkg, tmp / "out");
    ASSERT_EQ(INSTALL_COMPLETED, r.Final().nCode);
    ExpectInstalled(tmp / "out", files);
}

TEST(SetInstallDir, AddsOneBackslashAndCreatesTheFolder)
{
    TempDir tmp;
    std::string base = EngineDir(tmp / "a" / "b");
    // With and without a trailing backslash, the stored folder ends in exactly one backslash, and
    // the folder and its installlog.txt exist afterwards.
    for (const std::string& text : {base, base + "\\"}) {
        Installation job;
        EXPECT_EQ(0, job.SetInstallDir(text.c_str()));
        EXPECT_EQ(U16(base + "\\"), U16(job.m_strInstallDir.GetString()));
        EXPECT_TRUE(fs::is_directory(tmp / "a" / "b"));
        EXPECT_TRUE(fs::is_regular_file(tmp / "a" / "b" / "installlog.txt"));
    }
}

TEST(SetInstallDir, NullChangesNothing)
{
    TempDir tmp;
    Installation job;
    EXPECT_EQ(0, job.SetInstallDir(EngineDir(tmp / "x").c_str()));
    KxStringW before = job.m_strInstallDir;
    // Null returns 1, leaves the stored folder unchanged and keeps the log file open.
    EXPECT_EQ(1, job.SetInstallDir(nullptr));
    EXPECT_EQ(0, KxStrCmp(before, job.m_strInstallDir));
    EXPECT_NE(INVALID_HANDLE_VALUE, job.m_fileLog.GetHandle());
}

}  // namespace
