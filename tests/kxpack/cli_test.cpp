// The kxpack program itself: usage, messages, exit status, and the exact
// report lines of install --reports.
#include "enginetest.h"
#include "uninstalllist.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sys/wait.h>

using namespace kxtest;

namespace {

// nStatus stays -1 when the process ended by a signal instead of an exit.
struct Result {
    int nStatus = -1;
    std::string strOut;
};

// Runs kxpack with the arguments (standard error folded in), bounded in time.
Result Kxpack(const std::string& args, const std::string& program = KXPACK_EXE)
{
    // The program is single-quoted, but args go to the shell as they are, so callers quote paths
    // with Q. The 2>&1 puts error messages into strOut, and timeout keeps a hung run from stalling
    // the suite.
    std::string cmd = "timeout 120 '" + program + "' " + args + " 2>&1";
    Result r;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    // The loop appends exactly the n bytes each fread returned and stops at end of output.
    for (size_t n; (n = fread(buf, 1, sizeof(buf), p)) > 0;) r.strOut.append(buf, n);
    int st = pclose(p);
    r.nStatus = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// This wraps a path in single quotes for the shell command that Kxpack builds, so a path with
// spaces or non-ASCII characters passes as one argument.
std::string Q(const fs::path& p)
{
    return "'" + p.string() + "'";
}

// A copy of kxpack in a folder of its own under tmp: beside it and around
// it there are no programs, and a native tree's path to the checkout's
// Windows tree leads to a folder under tmp, which the test may fill.
std::string CopyOfKxpack(const TempDir& tmp)
{
    fs::path dir = tmp / "kx";
#ifdef KXPACK_BUILT_INSTALLER
    // Each ".." in the relative installer path adds one more "kx" level. With a path like
    // "../../w/kxsetup.exe", dir becomes tmp/kx/kx/kx, and climbing two levels lands on tmp/kx,
    // still under tmp.
    for (const fs::path& part : fs::path(KXPACK_BUILT_INSTALLER))
        if (part == "..") dir /= "kx";
#endif
    fs::create_directories(dir);
    fs::copy_file(KXPACK_EXE, dir / "kxpack");
    return (dir / "kxpack").string();
}

// tmp is declared before src and out, and both are initialised from it. Moving it below them would
// make them use an unconstructed TempDir.
struct Fixture {
    TempDir tmp;
    fs::path src = tmp / "src";
    fs::path out = tmp / "setup.exe";
    std::string program = KXPACK_EXE;
    Fixture()
    {
        // The top-level Uninstall.exe lets builds succeed without a generated uninstaller. The
        // 40000-byte scrvelmo.exe is large enough to be split into two chunks in the report below.
        WriteFiles(src, {{"scrvelmo.exe", Pattern(40000, 1)}, {"Uninstall.exe", Pattern(100, 2)}, {"language/zh.dll", Pattern(5, 3)}});
        WriteBytes(tmp / "stub.exe", PeStub(false));
    }
    // The default title "产品;x" has the product name before the semicolon, which is what ListOf
    // later reads back. extra goes before the folder, which stays the last argument.
    Result Build(const std::string& extra = "", const std::string& title = "产品;x")
    {
        // program lets a test run a copy of kxpack placed elsewhere instead of the built one.
        return Kxpack("build --stub " + Q(tmp / "stub.exe") + " --title " + Q(title) + " -o " + Q(out) + " " + extra +
                          " " + Q(src),
                      program);
    }
};

TEST(Cli, HelpAndUsage)
{
    Result r = Kxpack("--help");
    EXPECT_EQ(0, r.nStatus);
    for (const char* part : {"build", "list", "verify", "install", "--reports", "--no-pacing", "--best", "libdeflate",
                             "uninstaller", "--uninstaller-stub", "share/kxsetup"})
        EXPECT_NE(std::string::npos, r.strOut.find(part)) << part;
    // Each of these is a usage error: no command, an unknown command, build without a folder, and
    // install with one argument. All exit 2, unlike failures while working, which exit 1.
    EXPECT_EQ(2, Kxpack("").nStatus);
    EXPECT_EQ(2, Kxpack("frobnicate").nStatus);
    EXPECT_EQ(2, Kxpack("build --title x -o y.exe").nStatus);
    EXPECT_EQ(2, Kxpack("install only-one").nStatus);
}

// build and uninstaller read one table of options: each command takes its
// own rows, a value where the row needs one, and refuses the others.
TEST(Cli, OptionsOfEachCommand)
{
    Fixture f;
    // The folder comes before pszLast, so "b" in a row is a second folder and "--stub" in a row
    // has no value after it.
    const std::string common = " --title x -o " + Q(f.tmp / "o.exe") + " " + Q(f.src) + " ";
    const struct {
        const char* pszCommand;
        const char* pszLast;  // after the title, -o and the folder
        const char* pszMessage;
    } kCases[] = {
        {"build", "--stub", "--stub needs a file"},
        {"build", "--threads 0", "--threads: a number from 1 to 256"},
        {"build", "--threads 3x", "--threads: a number from 1 to 256"},
        {"build", "--frob", "build: unknown option '--frob'"},
        {"build", "b", "build: one folder only ('b')"},
        {"uninstaller", "--best", "uninstaller: unknown option '--best'"},
        {"uninstaller", "--stub s.exe", "uninstaller: unknown option '--stub'"},
        {"uninstaller", "--uninstaller-stub", "--uninstaller-stub needs a file"},
    };
    for (const auto& c : kCases) {
        Result r = Kxpack(c.pszCommand + common + c.pszLast);
        EXPECT_EQ(2, r.nStatus) << c.pszLast;
        EXPECT_NE(std::string::npos, r.strOut.find(c.pszMessage)) << c.pszLast << ": " << r.strOut;
    }
    // A required option that is missing is refused with its own message for each command.
    EXPECT_NE(std::string::npos, Kxpack("build -o o.exe dir").strOut.find("build: --title TITLE is required"));
    EXPECT_NE(std::string::npos, Kxpack("uninstaller --title x dir").strOut.find("uninstaller: -o OUT.exe is required"));
    EXPECT_NE(std::string::npos, Kxpack("build --title x -o o.exe").strOut.find("build: the folder DIR is missing"));
}

// The product version list prints is that of the scrvelmo.exe packed.
TEST(Cli, ListPrintsTheProductVersion)
{
    Fixture f;
    // (2 << 16) | 3 and (4 << 16) | 5 read as 2.3 and 4.5, giving 2.3.4.5.
    WriteBytes(f.src / "scrvelmo.exe", PeWithVersion(false, (2u << 16) | 3, (4u << 16) | 5));
    ASSERT_EQ(0, f.Build().nStatus);
    Result l = Kxpack("list " + Q(f.out));
    EXPECT_EQ(0, l.nStatus);
    // The version line must follow the title line directly.
    EXPECT_NE(std::string::npos, l.strOut.find("title: 产品;x\nversion: 2.3.4.5\n")) << l.strOut;
}

TEST(Cli, BuildListVerifyInstall)
{
    Fixture f;
    Result b = f.Build();
    ASSERT_EQ(0, b.nStatus) << b.strOut;
    // Standard output is a pipe here, so the build must print nothing at all.
    EXPECT_EQ("", b.strOut);  // no terminal: no progress bar
    Result l = Kxpack("list " + Q(f.out));
    EXPECT_EQ(0, l.nStatus);
    EXPECT_NE(std::string::npos, l.strOut.find("title: 产品;x"));
    EXPECT_NE(std::string::npos, l.strOut.find("language\\zh.dll"));
    EXPECT_NE(std::string::npos, l.strOut.find("\nversion: none\n")) << "a scrvelmo.exe without a version";
    Layout lay = ReadLayout(ReadBytes(f.out));
    // The manifest ends 144 bytes before the end of the package. With a 50000-byte package and a
    // 300-byte manifest, the line reads "manifest: 300 bytes at 49556".
    EXPECT_NE(std::string::npos, l.strOut.find("manifest: " + std::to_string(lay.nZiplen) + " bytes at " +
                                               std::to_string(lay.nSize - 144 - lay.nZiplen) + "\n"));
    EXPECT_EQ(0, Kxpack("verify " + Q(f.out)).nStatus);
    // Rebuilding with --best overwrites the same output, which must verify too.
    ASSERT_EQ(0, f.Build("--best").nStatus);
    EXPECT_EQ(0, Kxpack("verify " + Q(f.out)).nStatus);

    Result i = Kxpack("install --reports --no-pacing " + Q(f.out) + " " + Q(f.tmp / "inst"));
    EXPECT_EQ(0, i.nStatus);
    // 40105 is 100 + 5 + 40000, the sum of the files. Entries come in package order, and
    // scrvelmo.exe reports twice, 32768 then 7232 bytes, which add up to 40000.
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
    // XOR with 0x33 changes every one of bytes 12 to 29 in chunk 0 of entry 3, so verify must name
    // that entry and chunk.
    size_t off = ChunkOffset(pkg, 3, 0);
    for (size_t k = 12; k < 30; ++k) pkg[off + k] ^= 0x33;
    WriteBytes(f.out, pkg);
    Result v = Kxpack("verify " + Q(f.out));
    EXPECT_EQ(1, v.nStatus);
    EXPECT_NE(std::string::npos, v.strOut.find(f.out.string() + ": entry 3 (scrvelmo.exe): chunk 0"));
    Result i = Kxpack("install --reports " + Q(f.out) + " " + Q(f.tmp / "inst"));
    EXPECT_EQ(1, i.nStatus);
    EXPECT_NE(std::string::npos, i.strOut.find("\n60103 scrvelmo.exe\n"));

    // A file that cannot be opened is a failure while working, so the status is 1, not the usage
    // status 2.
    Result missing = Kxpack("list " + Q(f.tmp / "none.exe"));
    EXPECT_EQ(1, missing.nStatus);
    EXPECT_NE(std::string::npos, missing.strOut.find("none.exe: cannot open"));
    // The stub file is given where the folder belongs, so the run exits 1 with "not a folder".
    Result refused = Kxpack("build --stub " + Q(f.tmp / "stub.exe") + " --title x -o " + Q(f.tmp / "o.exe") + " " +
                            Q(f.tmp / "stub.exe"));
    EXPECT_EQ(1, refused.nStatus);
    EXPECT_NE(std::string::npos, refused.strOut.find("not a folder"));
}

TEST(Cli, MissingProgramsNeedAllowMissing)
{
    Fixture f;
    // The copy has no programs beside or around it, so no uninstaller can be found to stand in for
    // the removed one.
    f.program = CopyOfKxpack(f.tmp);
    fs::remove(f.src / "Uninstall.exe");
    Result r = f.Build();
    EXPECT_EQ(1, r.nStatus);
    EXPECT_NE(std::string::npos, r.strOut.find("no Uninstall.exe at the top (--allow-missing to build anyway); "
                                               "no kxuninstall.exe found"))
        << r.strOut;
    // The refused build must leave no output. The next run shows that --allow-missing alone turns
    // it into a success.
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
    // The unsigned stub builds, so the later refusal comes from the signature alone.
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
    // The unsigned listing is kept so the signed one can be compared with it exactly.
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

// The list behind a generated uninstaller: product name and "dir\name" paths.
std::vector<std::string> ListOf(const fs::path& uninstaller, std::string& strProduct)
{
    PackageFile file;
    std::u16string s = uninstaller.u16string();
    // The path is passed as 16-bit units, reinterpreted as KXCHAR.
    EXPECT_TRUE(file.Open(reinterpret_cast<const KXCHAR*>(s.c_str())));
    UninstallList list;
    EXPECT_EQ(UNINSTALL_LIST_OK, ReadUninstallList(file, list));
    strProduct = list.szProductName;
    std::vector<std::string> paths;
    for (const PackageEntry& e : list.entries) {
        // The relative path already ends in its separator, so joining gives "language\zh.dll".
        std::u16string path = U16(e.strRelativePath.GetString()) + U16(e.strFileName.GetString());
        paths.push_back(Ansi(path));
    }
    return paths;
}

bool StartsWith(const Bytes& file, const Bytes& head)
{
    // The file must be strictly longer than head, so a bare stub with nothing behind it fails.
    return file.size() > head.size() && std::equal(head.begin(), head.end(), file.begin());
}

TEST(Cli, BuildAddsTheGeneratedUninstallerToAFolderWithoutOne)
{
    Fixture f;
    fs::remove(f.src / "Uninstall.exe");
    Bytes stub = PeStub(false);
    WriteBytes(f.tmp / "kxuninstall.exe", stub);
    Result r = f.Build("--uninstaller-stub " + Q(f.tmp / "kxuninstall.exe"));
    ASSERT_EQ(0, r.nStatus) << r.strOut;
    EXPECT_NE(std::string::npos, r.strOut.find("added the generated uninstaller")) << r.strOut;
    // The uninstaller's temporary beside OUT must be gone after the build.
    EXPECT_FALSE(fs::exists(f.tmp / "setup.exe.uninstall-tmp"));
    ASSERT_EQ(0, Kxpack("install " + Q(f.out) + " " + Q(f.tmp / "inst")).nStatus);
    Bytes installed = ReadBytes(f.tmp / "inst" / "Uninstall.exe");
    EXPECT_TRUE(StartsWith(installed, stub));
    std::string strProduct;
    // The generated list includes Uninstall.exe itself, and the product name comes from the title
    // before the semicolon.
    EXPECT_EQ((std::vector<std::string>{"Uninstall.exe", "language\\zh.dll", "scrvelmo.exe"}),
              ListOf(f.tmp / "inst" / "Uninstall.exe", strProduct));
    EXPECT_EQ(Ansi(u"产品"), strProduct);
}

TEST(Cli, AFolderThatBringsItsUninstallerKeepsIt)
{
    Fixture f;
    WriteBytes(f.tmp / "kxuninstall.exe", PeStub(false));
    Result r = f.Build("--uninstaller-stub " + Q(f.tmp / "kxuninstall.exe"));
    ASSERT_EQ(0, r.nStatus) << r.strOut;
    EXPECT_EQ(std::string::npos, r.strOut.find("generated")) << r.strOut;
    ASSERT_EQ(0, Kxpack("install " + Q(f.out) + " " + Q(f.tmp / "inst")).nStatus);
    // The folder's own 100-byte Uninstall.exe is installed unchanged, not replaced by a generated
    // one.
    EXPECT_EQ(Pattern(100, 2), ReadBytes(f.tmp / "inst" / "Uninstall.exe"));
}

TEST(Cli, UninstallerCommandWritesItAlone)
{
    Fixture f;
    fs::remove(f.src / "Uninstall.exe");
    Bytes stub = PeStub(false);
    WriteBytes(f.tmp / "kxuninstall.exe", stub);
    fs::path out = f.tmp / "Uninstall.exe";
    std::string common = "--uninstaller-stub " + Q(f.tmp / "kxuninstall.exe") + " --title '示例;2.0' -o " + Q(out);
    Result r = Kxpack("uninstaller " + common + " " + Q(f.src));
    ASSERT_EQ(0, r.nStatus) << r.strOut;
    EXPECT_TRUE(StartsWith(ReadBytes(out), stub));
    std::string strProduct;
    EXPECT_EQ((std::vector<std::string>{"Uninstall.exe", "language\\zh.dll", "scrvelmo.exe"}), ListOf(out, strProduct));
    EXPECT_EQ(Ansi(u"示例"), strProduct);

    // Signed, copied into the folder, packed: kept as it is, signature and all.
    Bytes signedOne = ReadBytes(out);
    SignLikeASigner(signedOne, false);
    WriteBytes(f.src / "Uninstall.exe", signedOne);
    ASSERT_EQ(0, f.Build("--uninstaller-stub " + Q(f.tmp / "kxuninstall.exe")).nStatus);
    ASSERT_EQ(0, Kxpack("install " + Q(f.out) + " " + Q(f.tmp / "inst")).nStatus);
    // The signed uninstaller packs and installs byte for byte, and its list still reads back with
    // its three entries.
    EXPECT_EQ(signedOne, ReadBytes(f.tmp / "inst" / "Uninstall.exe"));
    EXPECT_EQ(3u, ListOf(f.tmp / "inst" / "Uninstall.exe", strProduct).size());

    // A signed program cannot take a list behind it; wrong usage is status 2.
    Bytes signedStub = PeStub(false);
    SignLikeASigner(signedStub, false);
    WriteBytes(f.tmp / "signed.exe", signedStub);
    Result refused = Kxpack("uninstaller --uninstaller-stub " + Q(f.tmp / "signed.exe") + " --title x -o " +
                            Q(f.tmp / "u.exe") + " " + Q(f.src));
    // A signed stub is refused as a failure while working, status 1; the usage errors follow.
    EXPECT_EQ(1, refused.nStatus);
    EXPECT_NE(std::string::npos, refused.strOut.find("signed already")) << refused.strOut;
    EXPECT_FALSE(fs::exists(f.tmp / "u.exe"));
    EXPECT_EQ(2, Kxpack("uninstaller " + common).nStatus);
    // The copy has no uninstaller stub beside it, and the uninstaller command takes that as status
    // 2.
    EXPECT_EQ(2, Kxpack("uninstaller --title x -o " + Q(out) + " " + Q(f.src), CopyOfKxpack(f.tmp)).nStatus);  // no program found
    EXPECT_EQ(2, Kxpack("uninstaller " + common + " --frob " + Q(f.src)).nStatus);
    // A folder that does not exist gives status 1.
    EXPECT_EQ(1, Kxpack("uninstaller " + common + " " + Q(f.tmp / "missing")).nStatus);
}

// Unpacked release layout: bin/kxpack finds both programs in share/kxsetup/.
TEST(Cli, FindsItsProgramsInTheReleaseLayout)
{
    Fixture f;
    fs::remove(f.src / "Uninstall.exe");
    fs::create_directories(f.tmp / "rel" / "bin");
    fs::create_directories(f.tmp / "rel" / "share" / "kxsetup");
    fs::copy_file(KXPACK_EXE, f.tmp / "rel" / "bin" / "kxpack");
    Bytes installer = PeStub(false, 5), uninstaller = PeStub(false);
    WriteBytes(f.tmp / "rel" / "share" / "kxsetup" / "kxsetup.exe", installer);
    WriteBytes(f.tmp / "rel" / "share" / "kxsetup" / "kxuninstall.exe", uninstaller);
    // No --stub or --uninstaller-stub is given, so both must come from share/kxsetup beside bin.
    Result r = Kxpack("build --title T -o " + Q(f.out) + " " + Q(f.src), (f.tmp / "rel" / "bin" / "kxpack").string());
    ASSERT_EQ(0, r.nStatus) << r.strOut;
    // The output names where the uninstaller was taken from.
    EXPECT_NE(std::string::npos, r.strOut.find("share/kxsetup/kxuninstall.exe")) << r.strOut;
    EXPECT_TRUE(StartsWith(ReadBytes(f.out), installer));
    ASSERT_EQ(0, Kxpack("install " + Q(f.out) + " " + Q(f.tmp / "inst")).nStatus);
    EXPECT_TRUE(StartsWith(ReadBytes(f.tmp / "inst" / "Uninstall.exe"), uninstaller));
}

#ifdef KXPACK_BUILT_INSTALLER
// kxpack of a native tree, given neither program, takes last those of the
// checkout's 32-bit Windows tree, found from its own folder, and names
// where it looked when they are not there.
TEST(Cli, TakesTheProgramsOfTheCheckoutsWindowsTree)
{
    Fixture f;
    fs::remove(f.src / "Uninstall.exe");
    std::string program = CopyOfKxpack(f.tmp);
    fs::path folder = fs::path(program).parent_path();
    // Normalising removes the ".." parts so the path matches the one in the messages.
    fs::path installer = (folder / KXPACK_BUILT_INSTALLER).lexically_normal();
    fs::path uninstaller = (folder / KXPACK_BUILT_UNINSTALLER).lexically_normal();
    const std::string args = "build --title T -o " + Q(f.out) + " " + Q(f.src);

    Result none = Kxpack(args, program);
    // With neither program present, the run exits 2 and names the installer path it tried.
    EXPECT_EQ(2, none.nStatus) << none.strOut;
    EXPECT_NE(std::string::npos, none.strOut.find("no kxsetup.exe found (nor " + installer.string() + ")"))
        << none.strOut;
    Bytes stub = PeStub(false, 4);
    WriteBytes(installer, stub);
    Result noUninstaller = Kxpack(args, program);
    // Once the installer exists but the uninstaller does not, the status becomes 1, and no output
    // is left.
    EXPECT_EQ(1, noUninstaller.nStatus) << noUninstaller.strOut;
    EXPECT_NE(std::string::npos, noUninstaller.strOut.find("no kxuninstall.exe found (nor " + uninstaller.string() + ")"))
        << noUninstaller.strOut;
    EXPECT_FALSE(fs::exists(f.out));

    Bytes uninstallerStub = PeStub(false);
    WriteBytes(uninstaller, uninstallerStub);
    Result both = Kxpack(args, program);
    ASSERT_EQ(0, both.nStatus) << both.strOut;
    // The success message names the uninstaller path that was used.
    EXPECT_NE(std::string::npos, both.strOut.find("(" + uninstaller.string() + ")")) << both.strOut;
    EXPECT_TRUE(StartsWith(ReadBytes(f.out), stub));
    ASSERT_EQ(0, Kxpack("install " + Q(f.out) + " " + Q(f.tmp / "inst")).nStatus);
    EXPECT_TRUE(StartsWith(ReadBytes(f.tmp / "inst" / "Uninstall.exe"), uninstallerStub));
}
#endif

}  // namespace

namespace {

// What build refuses: the installer could not install it, or would write
// where it must not. Each row exits 1, names the file or the title, and
// leaves no output file, not even a temporary one.
struct Refusal {
    const char* pszName;
    std::function<void(Fixture&)> setup;
    // A null pszTitle keeps the fixture's title, while "" is a real empty title that gets tested.
    const char* pszTitle;  // null keeps the fixture's
    std::string strNamed;  // what the message must name
    std::string strRule;   // and the rule it gives
};

// Every file gets the same ten bytes, so only its name decides whether the build refuses it.
void File(Fixture& f, const std::string& rel)
{
    WriteBytes(f.src / fs::u8path(rel), Pattern(10, 7));
}

Bytes ConsoleStub()
{
    Bytes b = PeStub(false);
    // Offset 68 of a PE32 optional header is the subsystem field, and 3 marks a console program,
    // not a GUI one.
    PutU16At(b, kPeOptionalAt + 68, 3);
    return b;
}

const Refusal kRefusals[] = {
    {"Stream", [](Fixture& f) { File(f, "a:b.txt"); }, nullptr, "a:b.txt", "reserved character"},
    {"DeviceWithExtension", [](Fixture& f) { File(f, "CON.txt"); }, nullptr, "CON.txt", "device name"},
    {"DeviceLowerCase", [](Fixture& f) { File(f, "nul"); }, nullptr, "src/nul", "device name"},
    {"PrinterPort", [](Fixture& f) { File(f, "LPT1.log"); }, nullptr, "LPT1.log", "device name"},
    {"SuperscriptPort", [](Fixture& f) { File(f, "COM\u00B9.txt"); }, nullptr, "COM\u00B9.txt", "device name"},
    {"DeviceAsFolder", [](Fixture& f) { File(f, "aux/x.bin"); }, nullptr, "aux/x.bin", "device name"},
    {"QuestionMark", [](Fixture& f) { File(f, "a?b"); }, nullptr, "a?b", "reserved character"},
    {"Bar", [](Fixture& f) { File(f, "a|b"); }, nullptr, "a|b", "reserved character"},
    {"Quote", [](Fixture& f) { File(f, "a\"b"); }, nullptr, "a\"b", "reserved character"},
    {"ControlCharacter", [](Fixture& f) { File(f, "a\x01b"); }, nullptr, "a\x01b", "control character"},
    {"TrailingDot", [](Fixture& f) { File(f, "name."); }, nullptr, "name.", "ends in a dot or a space"},
    {"TrailingDotFolder", [](Fixture& f) { File(f, "dir./x.bin"); }, nullptr, "dir./x.bin", "ends in a dot or a space"},
    {"CaseClash", [](Fixture& f) { File(f, "Read.me"); File(f, "read.me"); }, nullptr, "Read.me", "ignores case"},
    {"CaseClashNonAscii", [](Fixture& f) { File(f, "\u00C9t\u00E9.txt"); File(f, "\u00E9T\u00C9.txt"); }, nullptr,
     "\u00E9T\u00C9.txt", "ignores case"},
    {"FileWhereAFolderIs", [](Fixture& f) { File(f, "Lib"); File(f, "lib/x.dll"); }, nullptr, "lib/x.dll", "ignores case"},
    {"LinkOutside",
     [](Fixture& f) {
         WriteBytes(f.tmp / "secret.txt", Pattern(10, 8));
         // The link sits inside src but points to a file beside src, outside the folder.
         fs::create_symlink(f.tmp / "secret.txt", f.src / "secret.txt");
     },
     nullptr, "src/secret.txt", "outside the folder"},
    {"FolderLinkOutside",
     [](Fixture& f) {
         WriteBytes(f.tmp / "elsewhere" / "x.bin", Pattern(10, 8));
         // A folder link whose target lies outside src is refused by the link's own name,
         // src/more.
         fs::create_directory_symlink(f.tmp / "elsewhere", f.src / "more");
     },
     nullptr, "src/more", "outside the folder"},
    {"TextStub", [](Fixture& f) { WriteBytes(f.tmp / "stub.exe", {'h', 'o', 's', 't', '\n'}); }, nullptr, "stub.exe",
     "not a PE32 or PE32+ program for the Windows GUI"},
    {"ConsoleStub", [](Fixture& f) { WriteBytes(f.tmp / "stub.exe", ConsoleStub()); }, nullptr, "stub.exe",
     "not a PE32 or PE32+ program for the Windows GUI"},
    {"EmptyTitle", [](Fixture&) {}, "", "title ''", "empty name"},
    {"EmptyProductName", [](Fixture&) {}, ";1.0", "title ';1.0'", "empty name"},
    {"BackslashInProductName", [](Fixture&) {}, "a\\b;1.0", "title 'a\\b;1.0'", "contains \\"},
    {"ColonInProductName", [](Fixture&) {}, "C:;1.0", "title 'C:;1.0'", "reserved character"},
    {"DeviceAsProductName", [](Fixture&) {}, "Nul", "title 'Nul'", "device name"},
    {"ProductNameEndsInDot", [](Fixture&) {}, "产品.;1.0", "title '产品.;1.0'", "ends in a dot"},
};

class RefusalTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusalTest, ExitsOneNamesItAndLeavesNoFile)
{
    const Refusal& c = GetParam();
    Fixture f;
    c.setup(f);
    // The whole of tmp is listed before and after, so any leftover output or temporary shows up as
    // a difference.
    std::vector<std::u16string> before = Listing(f.tmp.Path());
    // The title is chosen here because an empty title must still be passed through, unlike a null
    // one.
    Result r = c.pszTitle ? f.Build("", c.pszTitle) : f.Build();
    EXPECT_EQ(1, r.nStatus) << r.strOut;
    EXPECT_NE(std::string::npos, r.strOut.find(c.strNamed)) << r.strOut;
    EXPECT_NE(std::string::npos, r.strOut.find(c.strRule)) << r.strOut;
    EXPECT_EQ(before, Listing(f.tmp.Path()));  // neither setup.exe nor its temporary file
}

INSTANTIATE_TEST_SUITE_P(Rows, RefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.pszName); });

// Names Windows takes as they are, and a link that stays inside the folder
// (packed as its target): built, verified and installed.
TEST(Cli, AcceptedNamesBuildVerifyAndInstall)
{
    Fixture f;
    // None of these is refused: COM10 is not a port, and CONSOLE.log and x.con are not devices.
    // ß.txt and SS.txt do not clash, and nested folders with non-ASCII names are allowed.
    for (const char* name : {"..x", "COM10", "CONSOLE.log", "x.con", "\u00DF.txt", "SS.txt", "产品/说明.txt"})
        File(f, name);
    // The link targets are relative, so they resolve inside src; copy.exe installs as a regular
    // file holding scrvelmo.exe's bytes.
    fs::create_symlink("scrvelmo.exe", f.src / "copy.exe");
    fs::create_directory_symlink("产品", f.src / "linked");
    Result b = f.Build();
    ASSERT_EQ(0, b.nStatus) << b.strOut;
    EXPECT_EQ(0, Kxpack("verify " + Q(f.out)).nStatus);
    ASSERT_EQ(0, Kxpack("install " + Q(f.out) + " " + Q(f.tmp / "inst")).nStatus);
    EXPECT_TRUE(ReadBytes(f.tmp / "inst" / "copy.exe") == Pattern(40000, 1));
    EXPECT_TRUE(ReadBytes(f.tmp / "inst" / "linked" / fs::u8path("说明.txt")) == Pattern(10, 7));
    EXPECT_TRUE(ReadBytes(f.tmp / "inst" / "COM10") == Pattern(10, 7));
    EXPECT_FALSE(fs::is_symlink(f.tmp / "inst" / "copy.exe"));
}

// verify and the read-back apply the installer's entry checks to a package
// kxpack did not make.
TEST(Cli, VerifyRefusesWhatTheInstallerRefuses)
{
    const std::pair<std::u16string, std::string> kNames[] = {
        {u"CON.txt", "device name"}, {u"a?b", "reserved character"}, {u"UNINSTALL.EXE", "same file on Windows as entry 1 (Uninstall.exe)"}};
    for (const auto& n : kNames) {
        Fixture f;
        ASSERT_EQ(0, f.Build().nStatus);
        Bytes pkg = ReadBytes(f.out);
        // The manifest of the finished package is edited directly, getting past the checks that
        // build itself makes on names.
        EditManifest(pkg, [&](std::u16string& t) { SetManifestValue(t, 3, "filename", n.first); });
        WriteBytes(f.out, pkg);
        Result v = Kxpack("verify " + Q(f.out));
        EXPECT_EQ(1, v.nStatus) << n.second;
        EXPECT_NE(std::string::npos, v.strOut.find(f.out.string() + ": entry 3 (")) << v.strOut;
        EXPECT_NE(std::string::npos, v.strOut.find(n.second)) << v.strOut;
    }
}

}  // namespace
