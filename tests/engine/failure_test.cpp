// Every failure row of the reader and the job, with hand-damaged packages:
// the log line, the final report and what stays on disk.
#include "enginetest.h"
#include "installlog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

using namespace kxtest;

namespace {

// The outcome a damaged package must give: the final report's code and text, the log lines after
// "Start Uncompress", and the counts of files and folders the rollback reports removing.
struct Expect {
    int nCode;
    std::u16string strData;
    std::vector<std::u16string> log;  // after "Start Uncompress", timestamps cut
    int nCreated;                     // files and folders the rollback removes
    int nFolders;
};

// One row: a name for the test, a damage step run on the built package's bytes before the run, and
// the expectation built from the install folder text the job reports.
struct FailureCase {
    const char* pszName;
    std::function<void(Bytes&, const TempDir&)> damage;
    std::function<Expect(const std::u16string& dir)> expect;
};

void ExpectRun(const FailureCase& c)
{
    TempDir tmp;
    FileSet files = ThreeFiles();
    fs::path pkg = BuildPackage(tmp, files);
    Bytes b = ReadBytes(pkg);
    // The damage may also write beside the package in tmp, such as a file that blocks a folder.
    c.damage(b, tmp);
    WriteBytes(pkg, b);
    fs::path dir = tmp / "out";
    // The snapshot is taken after the damage step, so anything it placed in out counts as having
    // been there before.
    std::vector<std::string> before = FolderContents(dir);
    RunResult r = RunInstall(pkg, dir);
    Expect e = c.expect(r.strInstallDir);
    // Every report but the last must be progress, so the final report is the only non-progress
    // one.
    for (size_t i = 0; i + 1 < r.reports.size(); ++i) ASSERT_EQ(INSTALL_PROGRESS, r.reports[i].nCode);
    EXPECT_EQ(e.nCode, r.Final().nCode);
    EXPECT_EQ(e.strData, r.Final().strText);
    std::vector<std::string> want = {"Start Uncompress"};
    for (const std::u16string& line : e.log) want.push_back(Ansi(line));
    // No restored paths: the run starts in a folder that holds none of the package's files.
    for (const std::string& line : RollbackLines(e.nCreated, e.nFolders, {})) want.push_back(line);
    EXPECT_EQ(want, LogLines(dir));
    // A fresh install that fails leaves the log and what stood there before.
    std::vector<std::string> after = FolderContents(dir);
    // Only the log is allowed to differ between the folder before and after.
    after.erase(std::remove(after.begin(), after.end(), "installlog.txt"), after.end());
    EXPECT_EQ(before, after);
}

class FailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailureTest, LogsAndReports)
{
    ExpectRun(GetParam());
}

// The trailer's two length fields at fixed offsets from the end, the same fields ReadLayout reads.
void SetTrailer(Bytes& b, uint32_t iIniFileLen, uint32_t nZiplen)
{
    PutU32At(b, b.size() - 144, iIniFileLen);
    PutU32At(b, b.size() - 140, nZiplen);
}

Expect ManifestFailure(const std::u16string& line)
{
    // Manifest failures report fileinfo.ini, and nothing is created, so no rollback lines follow.
    return {INSTALL_BAD_LENGTH, u"fileinfo.ini", {line}, 0, 0};
}

// Replaces chunk k of entry i by a block of the given bytes (last entry only,
// so that no other record moves).
void ReplaceChunk(Bytes& b, int nEntry, int nChunk, uint16_t nSrcLen, const Bytes& data, uint32_t nStored)
{
    // The whole old chunk, head included, is cut and the new one inserted at the same offset;
    // bytes after it move.
    size_t off = ChunkOffset(b, nEntry, nChunk);
    size_t nOld = 4 + kxpack::GetU16(&b[off + 2]);
    Bytes block;
    ASSERT_TRUE(kxpack::CompressBlock(data.data(), data.size(), block));
    // Overwrites the block's leading 4 bytes with the stored length the test wants, which need not
    // match the data.
    PutU32At(block, 0, nStored);
    Bytes chunk;
    kxpack::PutU16(chunk, nSrcLen);
    // The new head pairs the source length given with the new block's size.
    kxpack::PutU16(chunk, uint16_t(block.size()));
    chunk.insert(chunk.end(), block.begin(), block.end());
    b.erase(b.begin() + long(off), b.begin() + long(off + nOld));
    b.insert(b.begin() + long(off), chunk.begin(), chunk.end());
}

// Rows reading entry 2 expect 2 removed files (a.bin and the partial sub\b.bin) and folder sub;
// rows reading entry 3 expect 3 files and the same folder.
const FailureCase kCases[] = {
    {"ZiplenZero", [](Bytes& b, const TempDir&) { SetTrailer(b, 100, 0); },
     [](const std::u16string&) { return ManifestFailure(u"nZiplen <= sizeof(DWORD)"); }},
    {"ZiplenFour", [](Bytes& b, const TempDir&) { SetTrailer(b, 100, 4); },
     [](const std::u16string&) { return ManifestFailure(u"nZiplen <= sizeof(DWORD)"); }},
    {"CutShort", [](Bytes& b, const TempDir&) { b.resize(100); },
     [](const std::u16string&) { return ManifestFailure(u"nZiplen <= sizeof(DWORD)"); }},
    {"ManifestOneByteShort",
     [](Bytes& b, const TempDir&) { ReplaceManifest(b, ReadLayout(b).strManifest, -1); },
     [](const std::u16string&) {
         return Expect{INSTALL_BAD_LENGTH, u"fileinfo.ini", {u"nUnziplen != iIniFileLen"}, 0, 0};
     }},
    {"ManifestOneByteLong",
     [](Bytes& b, const TempDir&) { ReplaceManifest(b, ReadLayout(b).strManifest, +1); },
     [](const std::u16string&) {
         return Expect{INSTALL_BAD_LENGTH, u"fileinfo.ini", {u"nUnziplen != iIniFileLen"}, 0, 0};
     }},
    {"ManifestStreamDamaged",
     [](Bytes& b, const TempDir&) {
         Layout l = ReadLayout(b);
         // Flips one byte of the manifest's zlib stream, 8 bytes past its start after the 4-byte
         // field.
         b[b.size() - 144 - l.nZiplen + 12] ^= 0x55;
     },
     [](const std::u16string&) {
         return Expect{INSTALL_BAD_LENGTH, u"fileinfo.ini", {u"nUnziplen != iIniFileLen"}, 0, 0};
     }},
    {"BlockLengthZero", [](Bytes& b, const TempDir&) { PutU16At(b, ChunkOffset(b, 2, 1) + 2, 0); },
     [](const std::u16string& d) {
         // A zero block length for b.bin's second chunk leaves nothing to read.
         return Expect{INSTALL_READ_FAILED, u"b.bin", {Msg(61) + d + u"sub\\b.bin"}, 2, 1};
     }},
    {"BlockReadShort", [](Bytes& b, const TempDir&) { PutU16At(b, ChunkOffset(b, 3, 1) + 2, 65535); },
     [](const std::u16string& d) {
         // The length field of z.bin's last chunk is set to its highest value, so the read comes
         // up short.
         return Expect{INSTALL_READ_FAILED, u"z.bin", {Msg(61) + d + u"z.bin"}, 3, 1};
     }},
    {"ChunkStreamDamaged",
     [](Bytes& b, const TempDir&) {
         size_t off = ChunkOffset(b, 3, 0);
         // Bytes 12 to 39 of the chunk: past the 4-byte head and the block's 4-byte field, damage
         // starts 4 bytes into the zlib stream of z.bin's first 32768-byte chunk.
         for (size_t i = 12; i < 40; ++i) b[off + i] ^= 0xA5;
     },
     [](const std::u16string& d) {
         return Expect{INSTALL_INFLATE_FAILED, u"z.bin", {Msg(62) + d + u"z.binusSrclen=32768ulUnziplen=0"}, 3, 1};
     }},
    {"StoredLengthDiffers",
     [](Bytes& b, const TempDir&) { PutU16At(b, ChunkOffset(b, 3, 1), 231); },
     [](const std::u16string& d) {
         // z.bin's second chunk holds 33000 - 32768 = 232 bytes; a head claiming 231 makes the
         // inflated 232 disagree.
         return Expect{INSTALL_INFLATE_FAILED, u"z.bin", {Msg(62) + d + u"z.binusSrclen=231ulUnziplen=232"}, 3, 1};
     }},
    {"ChunkInflatesBeyondCapacity",
     [](Bytes& b, const TempDir&) { ReplaceChunk(b, 3, 1, 232, Pattern(40000, 9), 40000); },
     [](const std::u16string& d) {
         // The new block inflates to 40000 bytes but the head claims 232, and the log shows 0
         // inflated.
         return Expect{INSTALL_INFLATE_FAILED, u"z.bin", {Msg(62) + d + u"z.binusSrclen=232ulUnziplen=0"}, 3, 1};
     }},
    {"FileLengthWrong",
     [](Bytes& b, const TempDir&) {
         EditManifest(b, [](std::u16string& t) { SetManifestValue(t, 2, "filesourcelen", u"70001"); });
     },
     [](const std::u16string& d) {
         // b.bin's chunks add up to 70000 bytes while the manifest now claims 70001.
         return Expect{INSTALL_BAD_LENGTH, u"b.bin", {Msg(62) + u"_2" + d + u"sub\\b.binnCalcSrclen=70000iSourceLen=70001"}, 2, 1};
     }},
    {"FolderBlockedByFile",
     [](Bytes& b, const TempDir& tmp) {
         EditManifest(b, [](std::u16string& t) { SetManifestValue(t, 2, "relativepath", u"sub\\inner\\"); });
         // A plain file named sub stands where the folder must be made; only a.bin was written
         // before, so 1 file and no folder are removed.
         WriteBytes(tmp / "out" / "sub", {'x'});
     },
     [](const std::u16string& d) {
         return Expect{INSTALL_PATH_FAILED, d + u"sub\\inner\\", {Msg(59) + d + u"sub\\inner\\"}, 1, 0};
     }},
};

INSTANTIATE_TEST_SUITE_P(Rows, FailureTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                             // Row names become the test names, so each failure row is reported on
                             // its own.
                             return std::string(info.param.pszName);
                         });

TEST(Failure, MissingPackageIsAManifestFailure)
{
    TempDir tmp;
    // The package path does not exist, which reads as the same manifest failure as a package cut
    // to nothing.
    RunResult r = RunInstall(tmp / "none.exe", tmp / "out");
    EXPECT_EQ(INSTALL_BAD_LENGTH, r.Final().nCode);
    EXPECT_EQ(u"fileinfo.ini", r.Final().strText);
    EXPECT_EQ((std::vector<std::string>{"Start Uncompress", "nZiplen <= sizeof(DWORD)"}), LogLines(tmp / "out"));
}

// A damaged chunk is tried three times, 10 ms apart; what was written before
// it goes with the rollback.
TEST(Failure, DamagedChunkRetriesThenWritesNothingOfIt)
{
    TempDir tmp;
    // 3 * 32768 bytes give exactly three full chunks; the middle one is damaged.
    FileSet files = {{"z.bin", Pattern(3 * 32768, 4)}};
    fs::path pkg = BuildPackage(tmp, files);
    Bytes b = ReadBytes(pkg);
    size_t off = ChunkOffset(b, 1, 1);
    // The same 4-bytes-into-the-stream damage as ChunkStreamDamaged.
    for (size_t i = 12; i < 40; ++i) b[off + i] ^= 0x5A;
    WriteBytes(pkg, b);
    auto start = std::chrono::steady_clock::now();
    RunResult r = RunInstall(pkg, tmp / "out");
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(INSTALL_INFLATE_FAILED, r.Final().nCode);
    EXPECT_GE(ms, 30);
    EXPECT_FALSE(fs::exists(tmp / "out" / "z.bin"));
}

// The folder of an output file cannot be made: a file stands where it goes.
TEST(Failure, OutputPathHeldByFolderCannotBeOpened)
{
    TempDir tmp;
    fs::path pkg = BuildPackage(tmp, ThreeFiles());
    // A folder named z.bin stands at the output path, so the file open fails.
    fs::create_directories(tmp / "out" / "z.bin");
    RunResult r = RunInstall(pkg, tmp / "out");
    EXPECT_EQ(INSTALL_OPEN_FAILED, r.Final().nCode);
    EXPECT_EQ(r.strInstallDir + u"z.bin", r.Final().strText);
    std::vector<std::string> lines = FailureLines(tmp / "out");
    // "Start Uncompress" and the open failure line; the rollback lines are removed by
    // FailureLines.
    ASSERT_EQ(2u, lines.size());
    std::string prefix = Ansi(Msg(60) + r.strInstallDir + u"z.bin  errcode=");
    // The error code after errcode= depends on the platform, so only the prefix is compared and a
    // non-empty remainder is required.
    EXPECT_EQ(prefix, lines[1].substr(0, prefix.size()));
    EXPECT_GT(lines[1].size(), prefix.size());
}

class ThrowingSink : public IInstallSink {
public:
    int OnInstallMsg(int nCode, const void*) override
    {
        // Throws on the first progress report, inside the job's own thread.
        if (nCode == INSTALL_PROGRESS) throw 1;
        m_nFinal = nCode;
        return 0;
    }
    // Written on the job's thread and read only after WaitUntilEnded.
    volatile int m_nFinal = -1;
};

TEST(Failure, ExceptionInTheJobReports60000)
{
    TempDir tmp;
    fs::path pkg = BuildPackage(tmp, ThreeFiles());
    // Unlike RunInstall, the product name is not loaded here, and the sink lives on the stack
    // because the job has ended before the test returns.
    Installation* pJob = new Installation;
    ThrowingSink sink;
    std::u16string p = pkg.u16string();
    pJob->SetPackagePath(reinterpret_cast<const KXCHAR*>(p.c_str()));
    pJob->SetInstallDir(EngineDir(tmp / "out").c_str());
    ASSERT_TRUE(pJob->Start(&sink));
    pJob->WaitUntilEnded();
    EXPECT_EQ(INSTALL_EXCEPTION, sink.m_nFinal);
    ASSERT_FALSE(pJob->IsRunning());
    delete pJob;
}

}  // namespace

namespace {

// Names written into the manifest by hand, as a package kxpack did not make
// may carry them: each is refused with the path refusal before anything of
// it is made, on Linux as on Windows.
struct NameEdit {
    // The entry's number and the relativepath and filename values written into its section.
    int nEntry;
    std::u16string strRelativePath;
    std::u16string strFileName;
};

struct RefusedName {
    const char* pszName;
    NameEdit refused;  // entry 2 (sub\b.bin) or 3 (z.bin)
    std::vector<NameEdit> before;  // edits of earlier entries, installed
};

// The two Case clash rows with a non-ASCII name first rename entry 2, so entry 3 clashes with it
// only by case.
const RefusedName kRefusedNames[] = {
    {"DeviceWithExtension", {2, u"", u"CON.txt"}, {}},
    {"DeviceLowerCase", {2, u"sub\\", u"nul"}, {}},
    {"PrinterPort", {2, u"", u"LPT1.log"}, {}},
    {"SuperscriptPort", {2, u"", u"com\u00B9.dat"}, {}},
    {"DeviceAsFolder", {2, u"aux\\", u"b.bin"}, {}},
    {"Stream", {2, u"", u"a.bin:Zone.Identifier"}, {}},
    {"QuestionMark", {2, u"sub\\", u"a?b"}, {}},
    {"Bar", {2, u"", u"a|b"}, {}},
    {"Star", {2, u"", u"*.bin"}, {}},
    {"AngleBrackets", {2, u"", u"<b>"}, {}},
    {"ControlCharacter", {2, u"", u"b\x01.bin"}, {}},
    {"TrailingDot", {2, u"", u"name."}, {}},
    {"TrailingDotFolder", {2, u"sub.\\", u"b.bin"}, {}},
    {"CaseClashAscii", {3, u"", u"A.BIN"}, {}},
    {"CaseClashFolder", {3, u"SUB\\", u"B.bin"}, {}},
    {"SameFileTwice", {3, u"sub\\", u"b.bin"}, {}},
    {"CaseClashLatin1", {3, u"sub\\", u"\u00C9T\u00C9.BIN"}, {{2, u"sub\\", u"\u00E9t\u00E9.bin"}}},
    {"CaseClashCyrillic", {3, u"\u0414\u041E\u041A\\", u"B.bin"}, {{2, u"\u0434\u043E\u043A\\", u"b.bin"}}},
    {"FileWhereAFolderIs", {3, u"", u"SUB"}, {}},
    {"FolderWhereAFileIs", {3, u"A.bin\\", u"z.bin"}, {}},
};

class RefusedNameTest : public ::testing::TestWithParam<RefusedName> {};

TEST_P(RefusedNameTest, IsRefusedBeforeAnythingOfItIsMade)
{
    const RefusedName& c = GetParam();
    TempDir tmp;
    FileSet files = ThreeFiles();
    fs::path pkg = BuildPackage(tmp, files);
    Bytes b = ReadBytes(pkg);
    // Earlier edits come first, then the refused one, all in one manifest rewrite.
    std::vector<NameEdit> edits = c.before;
    edits.push_back(c.refused);
    EditManifest(b, [&](std::u16string& t) {
        for (const NameEdit& e : edits) {
            SetManifestValue(t, e.nEntry, "relativepath", e.strRelativePath);
            SetManifestValue(t, e.nEntry, "filename", e.strFileName);
        }
    });
    WriteBytes(pkg, b);
    fs::path dir = tmp / "out";
    RunResult r = RunInstall(pkg, dir);
    // The refused path is reported as the manifest's relativepath and filename joined.
    std::u16string strPath = c.refused.strRelativePath + c.refused.strFileName;
    EXPECT_EQ(INSTALL_PATH_FAILED, r.Final().nCode);
    EXPECT_EQ(strPath, r.Final().strText);
    // The refusal, then the rollback of the entries before it: their files
    // and the folder the third entry's predecessor needed.
    bool bThird = c.refused.nEntry == 3;
    std::vector<std::string> want = {"Start Uncompress", Ansi(Msg(59) + u"_unsafe" + strPath)};
    for (const std::string& line : RollbackLines(bThird ? 2 : 1, bThird ? 1 : 0, {})) want.push_back(line);
    EXPECT_EQ(want, LogLines(dir));
    // Nothing of the run remains but its log, inside or beside.
    EXPECT_EQ(std::vector<std::u16string>{u"installlog.txt"}, Listing(dir, true));
    // Checks that nothing was written beside out in tmp either, for names that could point
    // outside.
    EXPECT_EQ((std::vector<std::u16string>{u"out", u"setup.exe", u"src", u"stub.exe"}), Listing(tmp.Path()));
}

INSTANTIATE_TEST_SUITE_P(Names, RefusedNameTest, ::testing::ValuesIn(kRefusedNames),
                         [](const ::testing::TestParamInfo<RefusedName>& info) {
                             return std::string(info.param.pszName);
                         });

}  // namespace
