// A failed upgrade leaves the folder as version 1 left it: version 2 (changed
// files, a new file, a new folder) fails in its fourth of five files in each
// way the job can fail there, and is rolled back.
#include "enginetest.h"
#include "installlog.h"
#include "rollbackrecord.h"

#include <gtest/gtest.h>

#include <memory>

#ifdef _WIN32
#include <windows.h>
#endif

using namespace kxtest;

namespace {

// Version 1, and version 2 in package order: 1 a.bin (changed), 2 b.bin (new),
// 3 fresh\n.bin (new, in a new folder), 4 m.bin (changed), 5 z.bin (same).
// data\c.bin is version 1's alone and stays.
FileSet Version1()
{
    return {{"a.bin", Pattern(40000, 1)}, {"data/c.bin", Pattern(5000, 2)}, {"m.bin", Pattern(200000, 3)},
            {"z.bin", Pattern(33000, 4)}};
}

FileSet Version2()
{
    return {{"a.bin", Pattern(41000, 11)}, {"b.bin", Pattern(7000, 12)}, {"fresh/n.bin", Pattern(9000, 13)},
            {"m.bin", Pattern(190000, 14)}, {"z.bin", Pattern(33000, 4)}};
}

#ifdef _WIN32
// Another program's handle on the file, shared with no one.
Hold OpenUnshared(const fs::path& p)
{
    HANDLE h = CreateFileW(p.wstring().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(INVALID_HANDLE_VALUE, h);
    return std::shared_ptr<void>(h, [](HANDLE hOpen) { CloseHandle(hOpen); });
}
#endif

struct UpgradeRow {
    const char* pszName;
    std::function<void(Bytes&)> damage;             // of version 2's package
    std::function<Hold(const fs::path& dir)> hold;  // after version 1, for the run
    int nCode;
    std::function<std::u16string(const std::u16string& dir)> failureLine;
    int nCreated;  // files and folders the rollback removes
    int nFolders;
    std::vector<std::u16string> restored;  // relative to the folder
    const char* pszSkip;                   // why the row cannot run here, or null
};

const char* const kNoSkip = nullptr;

void NoDamage(Bytes&) {}
Hold NoHold(const fs::path&) { return Hold(); }

std::vector<std::string> LinesOfLastRun(const fs::path& dir)
{
    std::vector<std::string> lines = LogLines(dir);
    size_t nStart = lines.size();
    while (nStart > 0 && lines[nStart - 1] != "Start Uncompress") --nStart;
    return std::vector<std::string>(lines.begin() + long(nStart > 0 ? nStart - 1 : 0), lines.end());
}

const UpgradeRow kRows[] = {
    {"DamagedChunk",
     [](Bytes& b) {
         size_t off = ChunkOffset(b, 4, 1);
         for (size_t i = 12; i < 40; ++i) b[off + i] ^= 0xA5;
     },
     NoHold, INSTALL_INFLATE_FAILED,
     [](const std::u16string& d) { return Msg(62) + d + u"m.binusSrclen=32768ulUnziplen=0"; }, 4, 1,
     {u"a.bin", u"m.bin"}, kNoSkip},
    {"ShortRecord", [](Bytes& b) { PutU16At(b, ChunkOffset(b, 4, 2) + 2, 0); }, NoHold, INSTALL_READ_FAILED,
     [](const std::u16string& d) { return Msg(61) + d + u"m.bin"; }, 4, 1, {u"a.bin", u"m.bin"}, kNoSkip},
#ifndef _WIN32
    {"FullDisk", NoDamage, [](const fs::path&) { return LimitFileSize(100000); }, INSTALL_WRITE_FAILED,
     [](const std::u16string& d) { return u"文件写入失败" + d + u"m.bin  errcode=112"; }, 4, 1,
     {u"a.bin", u"m.bin"}, kNoSkip},
    {"HeldOpenWithoutSharing", NoDamage, NoHold, 0, nullptr, 0, 0, {},
     "POSIX has no mandatory sharing; the row runs under Wine"},
#else
    {"FullDisk", NoDamage, NoHold, 0, nullptr, 0, 0, {},
     "a Windows program cannot fill a disk for itself alone; the row runs natively"},
    {"HeldOpenWithoutSharing", NoDamage, [](const fs::path& dir) { return OpenUnshared(dir / "m.bin"); },
     INSTALL_OPEN_FAILED, [](const std::u16string& d) { return Msg(60) + d + u"m.bin  errcode=32"; }, 3, 1,
     {u"a.bin"}, kNoSkip},
#endif
    {"FolderCannotBeMade",
     [](Bytes& b) {
         EditManifest(b, [](std::u16string& t) { SetManifestValue(t, 4, "relativepath", u"blocked\\inner\\"); });
     },
     [](const fs::path& dir) {
         WriteBytes(dir / "blocked", {'x'});
         return Hold();
     },
     INSTALL_PATH_FAILED, [](const std::u16string& d) { return Msg(59) + d + u"blocked\\inner\\"; }, 3, 1, {u"a.bin"},
     kNoSkip},
};

class UpgradeFailureTest : public ::testing::TestWithParam<UpgradeRow> {};

TEST_P(UpgradeFailureTest, LeavesVersionOne)
{
    const UpgradeRow& row = GetParam();
    if (row.pszSkip) GTEST_SKIP() << row.pszSkip;
    TempDir tmp1, tmp2, target;
    FileSet v1 = Version1();
    fs::path pkg1 = BuildPackage(tmp1, v1);
    fs::path pkg2 = BuildPackage(tmp2, Version2());
    Bytes b = ReadBytes(pkg2);
    row.damage(b);
    WriteBytes(pkg2, b);

    fs::path dir = target / "out";
    ASSERT_EQ(INSTALL_COMPLETED, RunInstall(pkg1, dir).Final().nCode);
    RunResult r;
    std::vector<std::string> before;
    {
        Hold hold = row.hold(dir);
        before = FolderContents(dir);
        r = RunInstall(pkg2, dir);
    }
    EXPECT_EQ(row.nCode, r.Final().nCode);
    EXPECT_EQ(before, FolderContents(dir));  // no set-aside name, nothing new
    for (const auto& f : v1) EXPECT_TRUE(ReadBytes(dir / fs::u8path(f.first)) == f.second) << f.first;

    std::vector<std::string> want = {"Start Uncompress", Ansi(row.failureLine(r.strInstallDir))};
    std::vector<std::u16string> restored;
    for (const std::u16string& rel : row.restored) restored.push_back(r.strInstallDir + rel);
    for (const std::string& line : RollbackLines(row.nCreated, row.nFolders, restored)) want.push_back(line);
    EXPECT_EQ(want, LinesOfLastRun(dir));
}

INSTANTIATE_TEST_SUITE_P(Rows, UpgradeFailureTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<UpgradeRow>& info) {
                             return std::string(info.param.pszName);
                         });

TEST(Rollback, FreshInstallThatFailsLeavesOnlyTheLog)
{
    TempDir tmp, target;
    fs::path pkg = BuildPackage(tmp, Version2());
    Bytes b = ReadBytes(pkg);
    PutU16At(b, ChunkOffset(b, 4, 2) + 2, 0);
    WriteBytes(pkg, b);
    RunResult r = RunInstall(pkg, target / "out");
    EXPECT_EQ(INSTALL_READ_FAILED, r.Final().nCode);
    EXPECT_EQ(std::vector<std::string>{"installlog.txt"}, FolderContents(target / "out"));
    std::vector<std::string> want = {"Start Uncompress", Ansi(Msg(61) + r.strInstallDir + u"m.bin")};
    for (const std::string& line : RollbackLines(4, 1, {})) want.push_back(line);
    EXPECT_EQ(want, LogLines(target / "out"));
}

// The upgrade that succeeds keeps nothing of version 1's replaced files and
// logs what a fresh install logs.
TEST(Rollback, UpgradeLeavesExactlyVersionTwo)
{
    TempDir tmp1, tmp2, target;
    fs::path dir = target / "out";
    ASSERT_EQ(INSTALL_COMPLETED, RunInstall(BuildPackage(tmp1, Version1()), dir).Final().nCode);
    std::vector<std::string> freshLog = LinesOfLastRun(dir);
    ASSERT_EQ(INSTALL_COMPLETED, RunInstall(BuildPackage(tmp2, Version2()), dir).Final().nCode);
    FileSet want = Version2();
    want["data/c.bin"] = Version1()["data/c.bin"];
    for (const auto& f : want) EXPECT_TRUE(ReadBytes(dir / fs::u8path(f.first)) == f.second) << f.first;
    EXPECT_EQ((std::vector<std::string>{"a.bin", "b.bin", "data/", "data/c.bin", "fresh/", "fresh/n.bin",
                                        "installlog.txt", "m.bin", "z.bin"}),
              FolderContents(dir));
    EXPECT_EQ(freshLog, LinesOfLastRun(dir));
}

// A killed run left version 1's m.bin set aside and a half-written m.bin,
// and a.bin set aside with no a.bin beside it. The next run completes and leaves exactly its version.
TEST(Rollback, RunAfterAKilledOneRemovesWhatItSetAside)
{
    TempDir tmp1, tmp2, target;
    fs::path dir = target / "out";
    ASSERT_EQ(INSTALL_COMPLETED, RunInstall(BuildPackage(tmp1, Version1()), dir).Final().nCode);
    fs::rename(dir / "m.bin", dir / "m.bin.~kxkept");
    WriteBytes(dir / "m.bin", Bytes(98304, 7));
    fs::rename(dir / "a.bin", dir / "a.bin.~kxkept");
    ASSERT_EQ(INSTALL_COMPLETED, RunInstall(BuildPackage(tmp2, Version2()), dir).Final().nCode);
    FileSet want = Version2();
    want["data/c.bin"] = Version1()["data/c.bin"];
    for (const auto& f : want) EXPECT_TRUE(ReadBytes(dir / fs::u8path(f.first)) == f.second) << f.first;
    EXPECT_EQ((std::vector<std::string>{"a.bin", "b.bin", "data/", "data/c.bin", "fresh/", "fresh/n.bin",
                                        "installlog.txt", "m.bin", "z.bin"}),
              FolderContents(dir));
}

// The record alone: a step that fails is logged and the rest goes on; the
// kept copy that could not go back stays, under its set-aside name.
TEST(Rollback, StepThatFailsIsLoggedAndTheRestGoesOn)
{
    TempDir tmp;
    fs::path dir = tmp / "out";
    WriteFiles(dir, {{"a.bin", Pattern(100, 1)}, {"b.bin", Pattern(100, 2)}});
    KxStringW strDir(EngineDir(dir).c_str());
    strDir += KXT("\\");
    KxStringW strA = strDir, strB = strDir;
    strA += KXT("a.bin");
    strB += KXT("b.bin");
    KxSafeTree tree;
    ASSERT_EQ(SAFE_OK, tree.OpenRoot(strDir, false));
    KxFileEx log;
    OpenInstallLog(log, tree);
    RollbackRecord record(tree);
    record.Reserve(3);
    ASSERT_EQ(SAFE_OK, record.SetAside(0, KxStringW(KXT("a.bin"))));
    ASSERT_EQ(SAFE_OK, record.SetAside(0, KxStringW(KXT("b.bin"))));
    EXPECT_FALSE(fs::exists(dir / "a.bin"));
    for (const KXCHAR* pszName : {KXT("a.bin"), KXT("b.bin"), KXT("new.bin")}) {
        KxFileEx file;
        ASSERT_EQ(SAFE_OK, record.Create(0, KxStringW(pszName), file));
    }
    // What stands at a.bin now cannot be deleted: a folder with a file in it.
    fs::remove(dir / "a.bin");
    WriteBytes(dir / "a.bin" / "inner.bin", {'x'});
    record.Undo(log);
    log.Close();

    EXPECT_TRUE(ReadBytes(dir / "b.bin") == Pattern(100, 2));
    EXPECT_FALSE(fs::exists(dir / "new.bin"));
    EXPECT_TRUE(ReadBytes(dir / "a.bin.~kxkept") == Pattern(100, 1));
    std::vector<std::string> lines = LogLines(dir);
    std::u16string strFailed = u"回滚失败:" + U16(strA.GetString()) + u"  errcode=";
    ASSERT_EQ(5u, lines.size());
    EXPECT_EQ(Ansi(strFailed), lines[0].substr(0, Ansi(strFailed).size()));
    EXPECT_EQ(Ansi(u"回滚:已删除 2 个文件, 0 个文件夹"), lines[1]);
    EXPECT_EQ(Ansi(strFailed), lines[2].substr(0, Ansi(strFailed).size()));
    EXPECT_EQ(Ansi(u"回滚:已还原 " + U16(strB.GetString())), lines[3]);
    EXPECT_EQ(Ansi(u"回滚未完成,失败的步骤数:2"), lines[4]);
}

}  // namespace
