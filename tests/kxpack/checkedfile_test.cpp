// kxpack's own files: whatever stands at a temporary's name (a link to a
// victim, a file of someone else's, the old fixed names), the victim keeps
// its bytes and OUT is a new regular file of ours that nobody else may
// write; a source file swapped after its check is not read.
#include "enginetest.h"
#include "packwriter.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace kxtest;

namespace {

const Bytes kVictim = {'v', 'i', 'c', 't', 'i', 'm'};

struct Planted {
    const char* pszName;
    const char* pszSuffix;  // appended to OUT's name; "" is OUT itself
    bool bLink;             // a link to the victim, else a file of victim bytes
};

class PlantedTest : public ::testing::TestWithParam<Planted> {};

TEST_P(PlantedTest, VictimUnchangedAndOutputIsOurs)
{
#ifdef _WIN32
    if (GetParam().bLink) GTEST_SKIP() << "links are the POSIX rows";
#endif
    TempDir tmp;
    WriteFiles(tmp / "src", {{"scrvelmo.exe", Pattern(70000, 1)}, {"a/b.txt", Pattern(10, 2)}});
    WriteBytes(tmp / "stub.exe", Pattern(1000, 77));
    WriteBytes(tmp / "uninst.exe", Pattern(900, 78));
    fs::path victim = tmp / "victim.bin";
    WriteBytes(victim, kVictim);
    kxpack::BuildOptions opts;
    opts.pathStub = tmp / "stub.exe";
    opts.pathUninstallerStub = tmp / "uninst.exe";
    opts.pathDir = tmp / "src";
    opts.pathOut = tmp / "setup.exe";
    opts.strTitle = u"KxTest";
    fs::path planted = opts.pathOut;
    planted += GetParam().pszSuffix;
    if (GetParam().bLink)
        fs::create_symlink(victim, planted);
    else
        WriteBytes(planted, kVictim);
#ifndef _WIN32
    // Even with nothing masked, the output is not writable by group or others.
    mode_t old = umask(0);
#endif
    std::string strError;
    bool bBuilt = kxpack::BuildPackage(opts, strError) == kxpack::BUILD_DONE;
#ifndef _WIN32
    umask(old);
#endif
    ASSERT_TRUE(bBuilt) << strError;
    EXPECT_TRUE(ReadBytes(victim) == kVictim);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(opts.pathOut)));
    Bytes out = ReadBytes(opts.pathOut);
    ASSERT_GT(out.size(), 1000u);
    EXPECT_TRUE(Bytes(out.begin(), out.begin() + 1000) == Pattern(1000, 77));
#ifndef _WIN32
    struct stat st;
    ASSERT_EQ(0, lstat(opts.pathOut.c_str(), &st));
    EXPECT_EQ(getuid(), st.st_uid);
    EXPECT_EQ(0, int(st.st_mode & 022)) << std::oct << st.st_mode;
#endif
    // Nothing of ours is left beside OUT: only what was planted stays.
    for (const auto& e : fs::directory_iterator(tmp.Path())) {
        std::string name = e.path().filename().string();
        EXPECT_TRUE(name == "src" || name == "stub.exe" || name == "uninst.exe" || name == "victim.bin" ||
                    name == "setup.exe" || e.path() == planted)
            << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, PlantedTest,
    ::testing::Values(Planted{"LinkAtOldPackageTemp", ".kxpack-tmp", true},
                      Planted{"LinkAtOldUninstallerTemp", ".uninstall-tmp", true},
                      Planted{"LinkAtOutput", "", true},
                      Planted{"FileAtOldPackageTemp", ".kxpack-tmp", false},
                      Planted{"FileAtOldUninstallerTemp", ".uninstall-tmp", false},
                      Planted{"FileAtOutput", "", false}),
    [](const ::testing::TestParamInfo<Planted>& info) { return std::string(info.param.pszName); });

// The random names: whatever stands at one (a link to the victim, a dangling
// link, a file) makes the exclusive create fail without touching it.
TEST(CheckedFile, ExclusiveCreateRefusesEveryExistingName)
{
    TempDir tmp;
    fs::path victim = tmp / "victim.bin";
    WriteBytes(victim, kVictim);
    std::vector<fs::path> names = {tmp / "file"};
    WriteBytes(names[0], kVictim);
#ifndef _WIN32
    names.push_back(tmp / "link");
    fs::create_symlink(victim, names.back());
    names.push_back(tmp / "dangling");
    fs::create_symlink(tmp / "nowhere", names.back());
#endif
    for (const fs::path& name : names) {
        EXPECT_EQ(kxpack::nativefile::kNone, kxpack::nativefile::CreateNew(name)) << name;
        EXPECT_FALSE(fs::exists(tmp / "nowhere"));
    }
    EXPECT_TRUE(ReadBytes(victim) == kVictim);
    EXPECT_TRUE(ReadBytes(names[0]) == kVictim);
}

// Two temporaries for the same OUT never share a name, nor take the old ones.
TEST(CheckedFile, TemporaryNamesAreFreshEachTime)
{
    TempDir tmp;
    std::string strError;
    kxpack::TempOutput a, b;
    ASSERT_TRUE(a.Create(tmp / "setup.exe", "kxpack-tmp", strError)) << strError;
    ASSERT_TRUE(b.Create(tmp / "setup.exe", "kxpack-tmp", strError)) << strError;
    EXPECT_NE(a.Path(), b.Path());
    EXPECT_NE(tmp / "setup.exe.kxpack-tmp", a.Path());
    EXPECT_EQ(a.Path().parent_path(), tmp.Path());
}

struct Swap {
    const char* pszName;
    std::function<void(const fs::path& file, const fs::path& victim)> swap;
    bool bRead;  // still the checked file
};

class SwapTest : public ::testing::TestWithParam<Swap> {};

TEST_P(SwapTest, OnlyTheCheckedFileIsRead)
{
    TempDir tmp;
    fs::path file = tmp / "src.bin", victim = tmp / "secret.bin";
    WriteBytes(file, Pattern(6, 5));
    WriteBytes(victim, kVictim);
    kxpack::FileIdentity id;
    ASSERT_TRUE(kxpack::IdentifyRegularFile(file, id));
    GetParam().swap(file, victim);
    kxpack::SourceReader reader;
    std::string strError;
    EXPECT_EQ(GetParam().bRead, reader.Open(file, id, strError)) << strError;
    if (!GetParam().bRead) {
        EXPECT_NE(std::string::npos, strError.find("no longer the file")) << strError;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SwapTest,
    ::testing::Values(Swap{"Unchanged", [](const fs::path&, const fs::path&) {}, true},
                      Swap{"RewrittenInPlace", [](const fs::path& f, const fs::path&) { WriteBytes(f, kVictim); }, true},
                      Swap{"ReplacedByAnotherFile",
                           [](const fs::path& f, const fs::path& v) {
                               // Made while the first still exists: a new file number.
                               fs::path other = f;
                               other += ".new";
                               fs::copy_file(v, other);
                               fs::rename(other, f);
                           },
                           false}
#ifndef _WIN32
                      ,
                      Swap{"ReplacedByALink",
                           [](const fs::path& f, const fs::path& v) {
                               fs::remove(f);
                               fs::create_symlink(v, f);
                           },
                           false}
#endif
                      ),
    [](const ::testing::TestParamInfo<Swap>& info) { return std::string(info.param.pszName); });

}  // namespace
