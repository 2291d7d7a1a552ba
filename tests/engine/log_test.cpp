// The installation log: line format, the raw line, appending across runs, and
// the message table.
#include "enginetest.h"
#include "installlog.h"

#include <gtest/gtest.h>

using namespace kxtest;

namespace {

// Every field is zero-padded to its width: year 2019 stays four digits, months, days, hours,
// minutes and seconds get two, and milliseconds get three, so 6 becomes 006. A colon, not a dot,
// comes before the milliseconds, giving 23 characters in all.
TEST(Log, TimestampIsZeroPaddedWithAColonBeforeMilliseconds)
{
    SYSTEMTIME st = {};
    st.wYear = 2019;
    st.wMonth = 1;
    st.wDay = 2;
    st.wHour = 3;
    st.wMinute = 4;
    st.wSecond = 5;
    st.wMilliseconds = 6;
    char sz[32];
    FormatLogTime(st, sz, sizeof(sz));
    EXPECT_STREQ("2019-01-02 03:04:05:006", sz);
}

TEST(Log, StartLineHasTimestampAndCrLf)
{
    TempDir tmp;
    RunResult r = RunInstall(BuildPackage(tmp, {{"a", Pattern(5, 1)}}), tmp / "out");
    ASSERT_EQ(INSTALL_COMPLETED, r.Final().nCode);
    std::string log = ReadLog(tmp / "out");
    // The size is 23 for the timestamp, 16 for "Start Uncompress" and 2 for CR LF. A clean run
    // therefore writes exactly one line to the log.
    ASSERT_EQ(23u + 16u + 2u, log.size());
    EXPECT_TRUE(HasTimestamp(log));
    EXPECT_EQ("Start Uncompress\r\n", log.substr(23));
}

TEST(Log, ManifestLengthLineIsWrittenRaw)
{
    TempDir tmp;
    fs::path pkg = BuildPackage(tmp, {{"a", Pattern(5, 1)}});
    Bytes b = ReadBytes(pkg);
    // Replacing the manifest makes its unpacked length differ from the stored one, so the run
    // stops right after its start line.
    ReplaceManifest(b, ReadLayout(b).strManifest, 1);
    WriteBytes(pkg, b);
    RunInstall(pkg, tmp / "out");
    std::string log = ReadLog(tmp / "out");
    // The sizes are 23 for the timestamp, 18 for "Start Uncompress\r\n" and 26 for "nUnziplen !=
    // iIniFileLen\r\n". The second line is written with no timestamp of its own.
    ASSERT_EQ(23u + 18u + 26u, log.size());
    EXPECT_EQ("Start Uncompress\r\nnUnziplen != iIniFileLen\r\n", log.substr(23));
}

TEST(Log, TwoRunsAppendToOneFile)
{
    TempDir tmp;
    fs::path pkg = BuildPackage(tmp, {{"a", Pattern(5, 1)}});
    Bytes good = ReadBytes(pkg);
    Bytes bad = good;
    // This writes 2 into the field that the log line calls nZiplen. 2 is not above sizeof(DWORD),
    // which is 4, so the first run stops after two lines. The second run uses the restored
    // package, and its line is appended to the same file.
    PutU32At(bad, bad.size() - 140, 2);
    WriteBytes(pkg, bad);
    RunInstall(pkg, tmp / "out");
    WriteBytes(pkg, good);
    RunInstall(pkg, tmp / "out");
    EXPECT_EQ((std::vector<std::string>{"Start Uncompress", "nZiplen <= sizeof(DWORD)", "Start Uncompress"}),
              LogLines(tmp / "out"));
}

// A folder named like the log: nothing is logged, the run goes on.
TEST(Log, LogThatCannotBeOpenedIsSkipped)
{
    TempDir tmp;
    // A folder that takes the log's name makes opening the log fail. The test checks that the
    // install still completes and writes its file.
    fs::create_directories(tmp / "out" / "installlog.txt");
    FileSet files = {{"a", Pattern(5, 1)}};
    RunResult r = RunInstall(BuildPackage(tmp, files), tmp / "out");
    EXPECT_EQ(INSTALL_COMPLETED, r.Final().nCode);
    EXPECT_TRUE(ReadBytes(tmp / "out" / "a") == files["a"]);
}

// The administrator's log gets every text the installation log gets, in
// order, the raw line and the rollback's lines included; and it gets them
// when the installation log itself cannot be opened.
TEST(Log, MirrorGetsEveryText)
{
    struct Mirror final : IInstallLogMirror {
        std::string strText;
        void OnLogText(const char* pszText) override { strText += pszText; }
    };
    TempDir tmp;
    fs::path pkg = BuildPackage(tmp, ThreeFiles());
    Bytes good = ReadBytes(pkg), bad = good;
    // The three packages are a clean one, one with a zeroed 16-bit value inside a chunk of the
    // third entry, and one whose manifest is replaced. This gives the mirror the normal lines,
    // failure lines and the raw line.
    PutU16At(bad, ChunkOffset(bad, 3, 1) + 2, 0);
    Bytes noManifest = good;
    ReplaceManifest(noManifest, u"[FileCount]\r\nCount=1\r\n", 1);
    for (const Bytes* package : {&good, &bad, &noManifest}) {
        WriteBytes(pkg, *package);
        Mirror mirror;
        SetInstallLogMirror(&mirror);
        RunInstall(pkg, tmp / "out");
        SetInstallLogMirror(nullptr);
        fs::path log = tmp / "out" / "installlog.txt";
        Bytes logged = ReadBytes(log);
        // The mirror must equal the log file byte for byte, timestamps and CR LF included.
        EXPECT_EQ(std::string(logged.begin(), logged.end()), mirror.strText);
        EXPECT_NE(std::string::npos, mirror.strText.find("Start Uncompress\r\n"));
        // Runs append to the log, so it is deleted after each pass. That way each comparison sees
        // only one run's text.
        fs::remove(log);
    }

    // Here the log cannot be opened, yet the mirror still receives the start line.
    fs::create_directories(tmp / "blocked" / "installlog.txt");
    Mirror mirror;
    SetInstallLogMirror(&mirror);
    RunInstall(BuildPackage(tmp, {{"a", Pattern(5, 1)}}), tmp / "blocked");
    SetInstallLogMirror(nullptr);
    EXPECT_NE(std::string::npos, mirror.strText.find("Start Uncompress\r\n"));
}

TEST(MessageTable, RowsOfTheInstaller)
{
    struct {
        int nId;
        const char16_t* psz[3];
    } rows[] = {
        {58, {u"卸载", u"移除", u"uninstall"}},
        {59, {u"路径创建失败", u"路徑新建失敗", u"Path creation failure"}},
        {60, {u"文件打开失败", u"檔案開啟失敗", u"File open failure"}},
        {61, {u"文件读取失败", u"檔案讀取失敗", u"File read failure"}},
        {62, {u"文件解压失败", u"檔案解壓失敗", u"Failure of file decompression"}},
    };
    for (const auto& row : rows)
        for (int nLang = 0; nLang < 3; ++nLang) EXPECT_EQ(row.psz[nLang], U16(GetLangText(nLang, row.nId)));
    // The lookups take the language as an argument, and g_nLanguage is still 0 afterwards.
    EXPECT_EQ(0, g_nLanguage);
}

TEST(MessageTable, MissingRowsAreEmpty)
{
    // Ids missing from the table, negative ids included, give an empty text rather than a failure.
    for (int nId : {0, 74, 99, 1000, -1}) EXPECT_EQ(u"", U16(GetLangText(0, nId))) << nId;
    // Language indexes outside 0 to 2 also give an empty text.
    EXPECT_EQ(u"", U16(GetLangText(3, 58)));
    EXPECT_EQ(u"", U16(GetLangText(-1, 58)));
}

}  // namespace
