// The kxpack program itself: usage, messages, exit status, and the exact
// report lines of install --reports.
#include "enginetest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

using namespace kxtest;

namespace {

struct Result {
    int nStatus = -1;
    std::string strOut;
};

// Runs kxpack with the arguments (standard error folded in), bounded in time.
Result Kxpack(const std::string& args)
{
    std::string cmd = "timeout 120 " KXPACK_EXE " " + args + " 2>&1";
    Result r;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof(buf), p)) > 0;) r.strOut.append(buf, n);
    int st = pclose(p);
    r.nStatus = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

std::string Q(const fs::path& p)
{
    return "'" + p.string() + "'";
}

struct Fixture {
    TempDir tmp;
    fs::path src = tmp / "src";
    fs::path out = tmp / "setup.exe";
    Fixture()
    {
        WriteFiles(src, {{"scrvelmo.exe", Pattern(40000, 1)}, {"Uninstall.exe", Pattern(100, 2)}, {"language/zh.dll", Pattern(5, 3)}});
        WriteBytes(tmp / "stub.exe", Pattern(500, 4));
    }
    Result Build(const std::string& extra = "")
    {
        return Kxpack("build --stub " + Q(tmp / "stub.exe") + " --title '产品;x' -o " + Q(out) + " " + extra + " " +
                      Q(src));
    }
};

TEST(Cli, HelpAndUsage)
{
    Result r = Kxpack("--help");
    EXPECT_EQ(0, r.nStatus);
    for (const char* part : {"build", "list", "verify", "install", "--reports", "--no-pacing", "--best", "libdeflate"})
        EXPECT_NE(std::string::npos, r.strOut.find(part)) << part;
    EXPECT_EQ(2, Kxpack("").nStatus);
    EXPECT_EQ(2, Kxpack("frobnicate").nStatus);
    EXPECT_EQ(2, Kxpack("build --title x -o y.exe").nStatus);
    EXPECT_EQ(2, Kxpack("install only-one").nStatus);
}

TEST(Cli, BuildListVerifyInstall)
{
    Fixture f;
    Result b = f.Build();
    ASSERT_EQ(0, b.nStatus) << b.strOut;
    EXPECT_EQ("", b.strOut);  // no terminal: no progress bar
    Result l = Kxpack("list " + Q(f.out));
    EXPECT_EQ(0, l.nStatus);
    EXPECT_NE(std::string::npos, l.strOut.find("title: 产品;x"));
    EXPECT_NE(std::string::npos, l.strOut.find("language\\zh.dll"));
    Layout lay = ReadLayout(ReadBytes(f.out));
    EXPECT_NE(std::string::npos, l.strOut.find("manifest: " + std::to_string(lay.nZiplen) + " bytes at " +
                                               std::to_string(lay.nSize - 144 - lay.nZiplen) + "\n"));
    EXPECT_EQ(0, Kxpack("verify " + Q(f.out)).nStatus);
    ASSERT_EQ(0, f.Build("--best").nStatus);
    EXPECT_EQ(0, Kxpack("verify " + Q(f.out)).nStatus);

    Result i = Kxpack("install --reports --no-pacing " + Q(f.out) + " " + Q(f.tmp / "inst"));
    EXPECT_EQ(0, i.nStatus);
    EXPECT_EQ("62002 40105 -999 \n"
              "62002 100 100 Uninstall.exe\n"
              "62002 5 5 zh.dll\n"
              "62002 40000 32768 scrvelmo.exe\n"
              "62002 40000 7232 scrvelmo.exe\n"
              "0 \n",
              i.strOut);
    EXPECT_TRUE(ReadBytes(f.tmp / "inst" / "language" / "zh.dll") == Pattern(5, 3));
}

TEST(Cli, FailuresNameTheFileAndExitNonZero)
{
    Fixture f;
    ASSERT_EQ(0, f.Build().nStatus);
    Bytes pkg = ReadBytes(f.out);
    size_t off = ChunkOffset(pkg, 3, 0);
    for (size_t k = 12; k < 30; ++k) pkg[off + k] ^= 0x33;
    WriteBytes(f.out, pkg);
    Result v = Kxpack("verify " + Q(f.out));
    EXPECT_EQ(1, v.nStatus);
    EXPECT_NE(std::string::npos, v.strOut.find(f.out.string() + ": entry 3 (scrvelmo.exe): chunk 0"));
    Result i = Kxpack("install --reports " + Q(f.out) + " " + Q(f.tmp / "inst"));
    EXPECT_EQ(1, i.nStatus);
    EXPECT_NE(std::string::npos, i.strOut.find("\n60103 scrvelmo.exe\n"));

    Result missing = Kxpack("list " + Q(f.tmp / "none.exe"));
    EXPECT_EQ(1, missing.nStatus);
    EXPECT_NE(std::string::npos, missing.strOut.find("none.exe: cannot open"));
    Result refused = Kxpack("build --stub " + Q(f.tmp / "stub.exe") + " --title x -o " + Q(f.tmp / "o.exe") + " " +
                            Q(f.tmp / "stub.exe"));
    EXPECT_EQ(1, refused.nStatus);
    EXPECT_NE(std::string::npos, refused.strOut.find("not a folder"));
}

TEST(Cli, MissingProgramsNeedAllowMissing)
{
    Fixture f;
    fs::remove(f.src / "Uninstall.exe");
    Result r = f.Build();
    EXPECT_EQ(1, r.nStatus);
    EXPECT_NE(std::string::npos, r.strOut.find("no Uninstall.exe"));
    EXPECT_FALSE(fs::exists(f.out));
    EXPECT_EQ(0, f.Build("--allow-missing").nStatus);
}

}  // namespace

namespace {

// Signing covers everything before the certificate table, so a package
// appended behind a signed stub would void the signature.
TEST(Cli, BuildRefusesASignedStub)
{
    Fixture f;
    Bytes stub = PeStub(false, 3);
    WriteBytes(f.tmp / "stub.exe", stub);
    EXPECT_EQ(0, f.Build().nStatus);
    SignLikeASigner(stub, false);
    WriteBytes(f.tmp / "stub.exe", stub);
    fs::remove(f.out);
    Result r = f.Build();
    EXPECT_EQ(1, r.nStatus);
    EXPECT_NE(std::string::npos, r.strOut.find("stub.exe: the stub is signed already; signing comes last, on the finished installer"))
        << r.strOut;
    EXPECT_FALSE(fs::exists(f.out));
}

// list, verify and install read a signed installer as the unsigned one.
TEST(Cli, ASignedInstallerListsVerifiesAndInstalls)
{
    Fixture f;
    WriteBytes(f.tmp / "stub.exe", PeStub(false, 1));
    ASSERT_EQ(0, f.Build().nStatus);
    std::string list = Kxpack("list " + Q(f.out)).strOut;
    Bytes pkg = ReadBytes(f.out);
    SignLikeASigner(pkg, false, 2);
    WriteBytes(f.out, pkg);
    Result signedList = Kxpack("list " + Q(f.out));
    EXPECT_EQ(0, signedList.nStatus);
    EXPECT_EQ(list, signedList.strOut);
    EXPECT_EQ(0, Kxpack("verify " + Q(f.out)).nStatus);
    EXPECT_EQ(0, Kxpack("install " + Q(f.out) + " " + Q(f.tmp / "inst")).nStatus);
    EXPECT_TRUE(ReadBytes(f.tmp / "inst" / "scrvelmo.exe") == Pattern(40000, 1));
}

}  // namespace
