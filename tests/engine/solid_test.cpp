// The faults of a package's data, in both forms: the zlib chunks and the
// solid LZMA streams. Each ends the run with its report and is rolled back,
// leaving the folder as it was.
#include "enginetest.h"
#include "installlog.h"
#include "textconv.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstdio>

using namespace kxtest;

namespace {

// ThreeFiles in the tests' solid form: 143000 bytes in three segments of 64 KB,
// segments 0 and 2 in stream 0 (from a.bin on), segment 1 in stream 1 (from
// within sub\b.bin on). A decoder checks its stream's end before it hands
// over the stream's last 256 KB: here, before any of its bytes. A fault shows
// in the file where the walk first needs the stream.
std::u16string SolidValue(const std::u16string& text, const std::string& key)
{
    size_t at = text.find(u"[Solid]\r\n");
    EXPECT_NE(std::u16string::npos, at);
    std::u16string k = U16("\r\n" + key + "=");
    size_t pos = text.find(k, at) + k.size();
    return text.substr(pos, text.find(u"\r\n", pos) - pos);
}

void SetSolidValue(std::u16string& text, const std::string& key, long long nDelta)
{
    size_t at = text.find(u"[Solid]\r\n");
    ASSERT_NE(std::u16string::npos, at);
    std::u16string k = U16("\r\n" + key + "=");
    size_t pos = text.find(k, at);
    ASSERT_NE(std::u16string::npos, pos);
    pos += k.size();
    size_t end = text.find(u"\r\n", pos);
    long long v = std::stoll(kxpack::Utf16ToUtf8(text.substr(pos, end - pos))) + nDelta;
    text.replace(pos, end - pos, U16(std::to_string(v)));
}

size_t StreamAt(const Bytes& b, int k)
{
    return std::stoul(kxpack::Utf16ToUtf8(SolidValue(ReadLayout(b).strManifest, "Stream" + std::to_string(k) + "Pos")));
}

size_t StreamLen(const Bytes& b, int k)
{
    return std::stoul(kxpack::Utf16ToUtf8(SolidValue(ReadLayout(b).strManifest, "Stream" + std::to_string(k) + "Len")));
}

struct Fault {
    const char* pszName;
    bool bSolid;
    std::function<void(Bytes&)> damage;
    int nCode;
    std::u16string strData;  // the report's text
    std::u16string strLine;  // the failure line begins so; the installation folder stands for "%"
};

class FaultTest : public ::testing::TestWithParam<Fault> {};

TEST_P(FaultTest, IsReportedAndRolledBack)
{
    const Fault& c = GetParam();
    TempDir tmp;
    fs::path pkg = BuildPackage(tmp, ThreeFiles(), u"KxTest", Bytes(), c.bSolid ? &kTestSolid : nullptr);
    Bytes b = ReadBytes(pkg);
    c.damage(b);
    WriteBytes(pkg, b);
    fs::path dir = tmp / "out";
    WriteFiles(dir, {{"a.bin", Pattern(10, 99)}});
    std::vector<std::string> before = FolderContents(dir);
    RunResult r = RunInstall(pkg, dir);
    ASSERT_TRUE(r.bFinished);
    EXPECT_EQ(c.nCode, r.Final().nCode);
    EXPECT_EQ(c.strData, r.Final().strText);
    std::vector<std::string> lines = FailureLines(dir);
    ASSERT_EQ(2u, lines.size());
    std::u16string strLine = c.strLine;
    size_t at = strLine.find(u'%');
    if (at != std::u16string::npos) strLine.replace(at, 1, r.strInstallDir);
    EXPECT_EQ(Ansi(strLine), lines[1].substr(0, Ansi(strLine).size()));
    // Rolled back: the folder as it was, the kept file's old bytes back.
    std::vector<std::string> after = FolderContents(dir);
    after.erase(std::remove(after.begin(), after.end(), "installlog.txt"), after.end());
    EXPECT_EQ(before, after);
    EXPECT_TRUE(ReadBytes(dir / "a.bin") == Pattern(10, 99));
}

const Fault kFaults[] = {
    // A damaged stream.
    {"DamagedZlib", false,
     [](Bytes& b) {
         size_t off = ChunkOffset(b, 2, 1);
         for (size_t i = 12; i < 40; ++i) b[off + i] ^= 0xA5;
     },
     INSTALL_INFLATE_FAILED, u"b.bin", Msg(62) + u"%sub\\b.binusSrclen=32768ulUnziplen=0"},
    {"DamagedSolid", true,
     [](Bytes& b) {
         size_t off = StreamAt(b, 1);
         for (size_t i = 40; i < 80; ++i) b[off + i] ^= 0xA5;
     },
     INSTALL_INFLATE_FAILED, u"b.bin", Msg(62) + u"%sub\\b.binusSrclen="},
    // A stream cut short.
    {"CutShortZlib", false, [](Bytes& b) { PutU16At(b, ChunkOffset(b, 3, 1) + 2, 65535); },
     INSTALL_READ_FAILED, u"z.bin", Msg(61) + u"%z.bin"},
    {"CutShortSolid", true,
     [](Bytes& b) { EditManifest(b, [](std::u16string& t) { SetSolidValue(t, "Stream0Len", -20); }); },
     INSTALL_READ_FAILED, u"a.bin", Msg(61) + u"%a.bin"},
    // A size in the manifest that disagrees with the stream.
    {"SizeDisagreesZlib", false,
     [](Bytes& b) { EditManifest(b, [](std::u16string& t) { SetManifestValue(t, 2, "filesourcelen", u"70001"); }); },
     INSTALL_BAD_LENGTH, u"b.bin", Msg(62) + u"_2%sub\\b.binnCalcSrclen=70000iSourceLen=70001"},
    {"SizeDisagreesSolid", true,
     [](Bytes& b) { EditManifest(b, [](std::u16string& t) { SetSolidValue(t, "Stream1Size", 1); }); },
     INSTALL_BAD_LENGTH, u"fileinfo.ini", u"solid: a stream's size differs from the files' lengths"},
    {"FileSizeDisagreesSolid", true,
     [](Bytes& b) { EditManifest(b, [](std::u16string& t) { SetManifestValue(t, 2, "filesourcelen", u"70001"); }); },
     INSTALL_BAD_LENGTH, u"fileinfo.ini", u"solid: a stream's size differs from the files' lengths"},
    // A stream that decodes to more bytes than the manifest says, the
    // manifest otherwise consistent.
    {"DecodesLongerZlib", false, [](Bytes& b) { PutU16At(b, ChunkOffset(b, 3, 1), 231); },
     INSTALL_INFLATE_FAILED, u"z.bin", Msg(62) + u"%z.binusSrclen=231ulUnziplen=232"},
    {"DecodesLongerSolid", true,
     [](Bytes& b) {
         EditManifest(b, [](std::u16string& t) {
             SetManifestValue(t, 3, "filesourcelen", u"32000");
             SetSolidValue(t, "Stream0Size", -1000);
         });
     },
     INSTALL_INFLATE_FAILED, u"a.bin", Msg(62) + u"%a.binusSrclen="},
    // A reader that does not know the solid form (here: the section gone)
    // finds no record at any entry and refuses before it makes a file.
    {"SolidWithoutItsSection", true,
     [](Bytes& b) {
         EditManifest(b, [](std::u16string& t) { t.erase(t.find(u"\r\n[Solid]\r\n") + 2); });
     },
     INSTALL_BAD_LENGTH, u"a.bin", Msg(62) + u"_pos%a.binfilepos=-1"},
};

INSTANTIATE_TEST_SUITE_P(Faults, FaultTest, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.pszName); });

// Streams whose bytes a package cannot hold, or settings a reader does not
// accept, are refused before any file is made.
TEST(Solid, LayoutOutsideItsBoundsIsRefused)
{
    const struct {
        const char* pszName;
        std::function<void(std::u16string&)> edit;
        const char* pszLine;
    } kRows[] = {
        {"Streams", [](std::u16string& t) { SetSolidValue(t, "Streams", 8); }, "solid: stream count outside 1 to 8"},
        {"Segment", [](std::u16string& t) { SetSolidValue(t, "Segment", -1); }, "solid: segment length below 64 KB"},
        {"Filter", [](std::u16string& t) { t += u"Filter=x86\r\n"; }, "solid: unknown filter"},
        {"Stream1Pos", [](std::u16string& t) { SetSolidValue(t, "Stream1Pos", 1 << 30); }, "solid: a stream outside the package"},
        {"Stream0Len", [](std::u16string& t) { SetSolidValue(t, "Stream0Len", -1000000); }, "solid: a stream outside the package"},
    };
    for (const auto& row : kRows) {
        TempDir tmp;
        fs::path pkg = BuildPackage(tmp, ThreeFiles(), u"KxTest", Bytes(), &kTestSolid);
        Bytes b = ReadBytes(pkg);
        EditManifest(b, row.edit);
        WriteBytes(pkg, b);
        RunResult r = RunInstall(pkg, tmp / "out");
        EXPECT_EQ(INSTALL_BAD_LENGTH, r.Final().nCode) << row.pszName;
        EXPECT_EQ(u"fileinfo.ini", r.Final().strText);
        EXPECT_EQ((std::vector<std::string>{"Start Uncompress", row.pszLine}), LogLines(tmp / "out")) << row.pszName;
    }
}

// kxpack's own layout: one segment per stream, each stream a contiguous half.
TEST(Solid, DefaultStreamsAreContiguousHalves)
{
    TempDir tmp;
    kxpack::SolidSettings settings;
    fs::path pkg = BuildPackage(tmp, ThreeFiles(), u"KxTest", Bytes(), &settings);
    std::u16string text = ReadLayout(ReadBytes(pkg)).strManifest;
    EXPECT_EQ(u"2", SolidValue(text, "Streams"));
    EXPECT_EQ(u"71500", SolidValue(text, "Segment"));
    EXPECT_EQ(u"71500", SolidValue(text, "Stream0Size"));
    EXPECT_EQ(u"71500", SolidValue(text, "Stream1Size"));
    RunResult r = RunInstall(pkg, tmp / "out");
    ASSERT_EQ(INSTALL_COMPLETED, r.Final().nCode);
    for (const auto& f : ThreeFiles()) EXPECT_TRUE(ReadBytes(tmp / "out" / f.first) == f.second) << f.first;
}

// Streams and segments as the package says: one stream per segment's turn,
// positions from the stub's end, the streams back to back.
TEST(Solid, StreamsLieBackToBackBehindTheStub)
{
    TempDir tmp;
    fs::path pkg = BuildPackage(tmp, ThreeFiles(), u"KxTest", Bytes(), &kTestSolid);
    Bytes b = ReadBytes(pkg);
    std::u16string text = ReadLayout(b).strManifest;
    EXPECT_EQ(u"2", SolidValue(text, "Streams"));
    EXPECT_EQ(u"65536", SolidValue(text, "Segment"));
    EXPECT_EQ(std::u16string::npos, text.find(u"Filter="));  // none known
    EXPECT_EQ(u"77464", SolidValue(text, "Stream0Size"));  // 65536 + 11928
    EXPECT_EQ(u"65536", SolidValue(text, "Stream1Size"));
    EXPECT_EQ(14u, StreamAt(b, 0));
    EXPECT_EQ(StreamAt(b, 0) + StreamLen(b, 0), StreamAt(b, 1));
    EXPECT_EQ(b.size() - 144 - ReadLayout(b).nZiplen, StreamAt(b, 1) + StreamLen(b, 1));
}

}  // namespace

namespace {

// The encoder's output depends on the files and the settings only: the
// Linux kxpack and kxpack.exe (this test under Wine) write these bytes.
TEST(Solid, SameBytesOnEveryMachine)
{
    TempDir tmp;
    Bytes b = ReadBytes(BuildPackage(tmp, ThreeFiles(), u"KxTest", Bytes(), &kTestSolid));
    char sz[32];
    snprintf(sz, sizeof(sz), "%zu %08lx", b.size(), crc32(0, b.data(), uInt(b.size())));
    EXPECT_EQ(std::string("41135 bfa36b4d"), std::string(sz));
}

}  // namespace
