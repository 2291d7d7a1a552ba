// The package writer: the layout it produces, reproducible output whatever
// the thread count, and the refusals that leave nothing behind.
#include "enginetest.h"
#include "gbk.h"
#include "packwriter.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <fstream>

using namespace kxtest;

namespace {

// Each Built is one package build in its own TempDir: the given files go under src, a 1000-byte
// stub sits beside them, and setup.exe is written into the same folder, so Leftovers can see
// anything a refused build writes.
struct Built {
    TempDir tmp;
    kxpack::BuildOptions opts;
    std::string strError;
    // Stays BUILD_FAILED until Build runs; Build overwrites it on each call, so a second build
    // reports its own status.
    kxpack::BuildStatus status = kxpack::BUILD_FAILED;

    // bAllowMissing defaults to true so sets without scrvelmo.exe or Uninstall.exe, like the
    // readme.txt-only build, still succeed; ProgramsPresentPassTheCheck and the Missing* refusals
    // pass or set false.
    explicit Built(const FileSet& files, const std::u16string& title = u"KxTest", unsigned nThreads = 0,
                   bool bAllowMissing = true)
    {
        WriteFiles(tmp / "src", files);
        // The 1000 bytes are what LayoutOfAPackage expects both as the first record's offset and
        // as entry 0's filesourcelen and fileziplen.
        WriteBytes(tmp / "stub.exe", Pattern(1000, 77));
        opts.pathStub = tmp / "stub.exe";
        opts.pathDir = tmp / "src";
        opts.pathOut = tmp / "setup.exe";
        opts.strTitle = title;
        opts.nThreads = nThreads;
        opts.bAllowMissingPrograms = bAllowMissing;
    }
    bool Build()
    {
        status = kxpack::BuildPackage(opts, strError);
        return status == kxpack::BUILD_DONE;
    }
    // Anything in the temporary folder besides the inputs counts, whether a finished setup.exe or
    // a stray working file, so an empty result means a refusal wrote nothing.
    std::vector<fs::path> Leftovers() const
    {
        std::vector<fs::path> v;
        for (const auto& e : fs::directory_iterator(tmp.Path()))
            if (e.path().filename() != "src" && e.path().filename() != "stub.exe") v.push_back(e.path());
        return v;
    }
};

FileSet Sample()
{
    return {{"scrvelmo.exe", Pattern(70000, 1)}, {"Uninstall.exe", Pattern(3000, 2)}, {"language/zh.dll", Pattern(32768 * 2, 3)}, {"a/b/empty.txt", {}}, {"B.txt", Pattern(1, 4)}};
}

// The product's version closes the manifest in a section of its own; a
// scrvelmo.exe without one, or none at all, leaves the manifest as before.
TEST(Writer, ProductVersionAfterTheEntries)
{
    const struct {
        const char* pszWhat;
        Bytes program;
        std::u16string strTail;
    } cases[] = {
        {"with a version", PeWithVersion(true, (1u << 16) | 2, 3), u"filename=scrvelmo.exe\r\n\r\n[Product]\r\nVersion=1.2.0.3\r\n"},
        {"a program without one", PeStub(false), u"filename=scrvelmo.exe\r\n"},
        {"not a program", Pattern(500, 5), u"filename=scrvelmo.exe\r\n"},
    };
    // With only these two names, scrvelmo.exe sorts after Uninstall.exe because capitals come
    // first, so its filename line closes the entries and the expected text can be matched against
    // the manifest's end.
    for (const auto& c : cases) {
        Built b({{"scrvelmo.exe", c.program}, {"Uninstall.exe", Pattern(10, 2)}});
        ASSERT_TRUE(b.Build()) << b.strError;
        Layout l = ReadLayout(ReadBytes(b.opts.pathOut));
        // Keeps the substr below in range when the manifest is shorter than the expected tail.
        ASSERT_GE(l.strManifest.size(), c.strTail.size());
        EXPECT_EQ(c.strTail, l.strManifest.substr(l.strManifest.size() - c.strTail.size())) << c.pszWhat;
    }
    // No scrvelmo.exe at all; this builds only because bAllowMissingPrograms defaults to true.
    Built none({{"readme.txt", Pattern(10, 2)}});
    ASSERT_TRUE(none.Build()) << none.strError;
    EXPECT_EQ(std::u16string::npos, ReadLayout(ReadBytes(none.opts.pathOut)).strManifest.find(u"[Product]"));
}

TEST(Writer, LayoutOfAPackage)
{
    // The semicolon and the CJK characters must pass through to the GBK title field unchanged.
    Built b(Sample(), u"产品;版本");
    ASSERT_TRUE(b.Build()) << b.strError;
    Bytes pkg = ReadBytes(b.opts.pathOut);
    // The stub is copied untouched.
    Bytes stub = ReadBytes(b.opts.pathStub);
    ASSERT_TRUE(std::equal(stub.begin(), stub.end(), pkg.begin()));
    // Trailer: GBK title, NUL padding, magic.
    size_t t = pkg.size() - 144;
    std::string gbk;
    ASSERT_TRUE(kxpack::TitleToGbk(u"产品;版本", gbk));
    // Read as a C string, so this also checks that a NUL follows the title inside the field.
    EXPECT_EQ(gbk, std::string(reinterpret_cast<const char*>(&pkg[t + 8])));
    for (size_t i = t + 8 + gbk.size(); i < t + 136; ++i) ASSERT_EQ(0, pkg[i]);
    EXPECT_EQ("AABBCCDD", std::string(reinterpret_cast<const char*>(&pkg[t + 136]), 8));
    // Manifest: UTF-16LE with mark, CR LF after every line, entries sorted by path.
    Layout l = ReadLayout(pkg);
    // Count=6 is the five Sample files plus entry 0, which describes the stub itself at filepos 0
    // with equal source and zip lengths.
    std::u16string expect = u"[FileCount]\r\nCount=6\r\n"
                            u"\r\n[FileInfo0]\r\nindex=0\r\nfilepos=0\r\nfilesourcelen=1000\r\nfileziplen=1000\r\n"
                            u"relativepath=\r\nfilename=setup.exe\r\n";
    EXPECT_EQ(expect, l.strManifest.substr(0, expect.size()));
    std::vector<std::u16string> order;
    // "\r\nrelativepath=" is 15 units and "filename=" 9, hence v and n; ++pos moves past each
    // match so the next search finds the following entry.
    for (size_t pos = 0; (pos = l.strManifest.find(u"\r\nrelativepath=", pos)) != std::u16string::npos; ++pos) {
        size_t v = pos + 15;
        std::u16string rel = l.strManifest.substr(v, l.strManifest.find(u"\r\n", v) - v);
        size_t n = l.strManifest.find(u"filename=", v) + 9;
        order.push_back(rel + l.strManifest.substr(n, l.strManifest.find(u"\r\n", n) - n));
    }
    // Entry 0 comes first; the rest are in code-unit order of the full path with backslashes, so B
    // and U come before a, l and s.
    EXPECT_EQ((std::vector<std::u16string>{u"setup.exe", u"B.txt", u"Uninstall.exe", u"a\\b\\empty.txt",
                                           u"language\\zh.dll", u"scrvelmo.exe"}),
              order);
    EXPECT_EQ(u"\r\n", l.strManifest.substr(l.strManifest.size() - 2));
    // Records start at the stub's end; the empty file is a count of 0.
    EXPECT_EQ(1000u, ChunkOffset(pkg, 1, 0) - 4);
    // Entry 3 is a\b\empty.txt.
    EXPECT_EQ(0u, kxpack::GetU32(&pkg[ChunkOffset(pkg, 3, 0) - 4]));
    // zh.dll: two full chunks.
    size_t c = ChunkOffset(pkg, 4, 0);
    EXPECT_EQ(2u, kxpack::GetU32(&pkg[c - 4]));
    EXPECT_EQ(32768u, kxpack::GetU16(&pkg[c]));
    EXPECT_EQ(32768u, kxpack::GetU16(&pkg[ChunkOffset(pkg, 4, 1)]));
    // The manifest block sits directly after the last record.
    size_t last = ChunkOffset(pkg, 5, 2);
    size_t nLastEnd = last + 4 + kxpack::GetU16(&pkg[last + 2]);
    // The manifest block is the l.nZiplen bytes ending where the 144-byte trailer begins, and its
    // first 32-bit value is the manifest's length.
    EXPECT_EQ(pkg.size() - 144 - l.nZiplen, nLastEnd);
    EXPECT_EQ(l.iIniFileLen, kxpack::GetU32(&pkg[nLastEnd]));
}

TEST(Writer, OutputIsTheSameWhateverTheThreadCount)
{
    FileSet files = Sample();
    // 40 full chunks plus 17 bytes gives 41 chunks, enough to spread over every thread count
    // below.
    files["big.bin"] = Pattern(32768 * 40 + 17, 9);
    for (kxpack::Effort effort : {kxpack::Effort::Default, kxpack::Effort::Best}) {
        Bytes first;
        // The first build for each effort is the reference; every other thread count, including a
        // repeat at 1, must give the same bytes.
        for (unsigned n : {1u, 2u, 3u, 8u}) {
            Built b(files, u"KxTest", n);
            b.opts.effort = effort;
            ASSERT_TRUE(b.Build()) << b.strError;
            Bytes pkg = ReadBytes(b.opts.pathOut);
            if (first.empty()) first = pkg;
            EXPECT_TRUE(pkg == first) << n << " threads, level " << kxpack::Compressor::Level(effort);
        }
    }
}

// Real PE DLLs, the kind of file the installer carries: Wine's own, the
// first by name up to nLimit bytes. Empty where Wine's DLLs are not installed.
FileSet RealDlls(uintmax_t nLimit)
{
#ifdef _WIN32
    // The same two Wine folders as the POSIX paths below, as seen through drive Z: under Wine.
    const char* dirs[] = {"Z:\\usr\\lib\\i386-linux-gnu\\wine\\i386-windows",
                          "Z:\\usr\\lib\\x86_64-linux-gnu\\wine\\x86_64-windows"};
#else
    const char* dirs[] = {"/usr/lib/i386-linux-gnu/wine/i386-windows", "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows"};
#endif
    FileSet files;
    // Only the first folder that exists is read; the break after the loop body skips the other.
    for (const char* dir : dirs) {
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) continue;
        std::vector<fs::path> names;
        // The error_code overloads make an unreadable folder or entry yield fewer names instead of
        // throwing.
        for (const auto& e : fs::directory_iterator(dir, ec))
            if (e.path().extension() == ".dll" && e.is_regular_file(ec)) names.push_back(e.path());
        // Sorting makes the choice independent of directory order, so each run packs the same
        // DLLs.
        std::sort(names.begin(), names.end());
        uintmax_t nTotal = 0;
        for (const fs::path& p : names) {
            uintmax_t n = fs::file_size(p, ec);
            // A DLL that would pass the limit is skipped, but later smaller ones may still fit, so
            // the total never exceeds nLimit.
            if (ec || nTotal + n > nLimit) continue;
            nTotal += n;
            files[kxpack::PathToUtf8(p.filename())] = ReadBytes(p);
        }
        break;
    }
    return files;
}

class RealDataTest : public ::testing::TestWithParam<kxpack::Effort> {};

// The installer inflates with zlib's uncompress whatever compressed the blocks.
TEST_P(RealDataTest, EveryBlockInflatesWithZlibToTheFile)
{
    // 6 << 20 is 6 MiB of DLLs.
    FileSet files = RealDlls(6 << 20);
    if (files.empty()) GTEST_SKIP() << "no folder of Wine's PE DLLs";
    Built b(files);
    b.opts.effort = GetParam();
    ASSERT_TRUE(b.Build()) << b.strError;
    Bytes pkg = ReadBytes(b.opts.pathOut);
    std::vector<uint8_t> out(kxpack::kChunkSize);
    int nEntry = 1;  // entries follow the names' order, as the map's keys do
    for (const auto& file : files) {
        // Entry 0 is the stub, so the files start at entry 1.
        size_t off = ChunkOffset(pkg, nEntry++, 0);
        uint32_t nChunks = kxpack::GetU32(&pkg[off - 4]);
        // Rounded-up division: a 70000-byte file needs (70000 + 32767) / 32768 = 3 chunks, an
        // empty one 0.
        ASSERT_EQ((file.second.size() + kxpack::kChunkSize - 1) / kxpack::kChunkSize, nChunks) << file.first;
        Bytes content;
        for (uint32_t k = 0; k < nChunks; ++k) {
            // The block starts with a 32-bit copy of the source length at off + 4; the zlib stream
            // follows at off + 8 and takes the block's remaining nBlock - 4 bytes.
            uint16_t nSrc = kxpack::GetU16(&pkg[off]);
            uint16_t nBlock = kxpack::GetU16(&pkg[off + 2]);
            ASSERT_EQ(nSrc, kxpack::GetU32(&pkg[off + 4])) << file.first << " chunk " << k;
            uLongf nOut = uLongf(out.size());
            ASSERT_EQ(Z_OK, uncompress(out.data(), &nOut, &pkg[off + 8], nBlock - 4u)) << file.first << " chunk " << k;
            ASSERT_EQ(nSrc, nOut) << file.first << " chunk " << k;
            content.insert(content.end(), out.begin(), out.begin() + nOut);
            // Skips the 4-byte chunk header and the block to reach the next chunk.
            off += 4 + nBlock;
        }
        EXPECT_TRUE(content == file.second) << file.first;
    }
}

// Names the instances Default and Best instead of numbering them.
INSTANTIATE_TEST_SUITE_P(Efforts, RealDataTest, ::testing::Values(kxpack::Effort::Default, kxpack::Effort::Best),
                         [](const ::testing::TestParamInfo<kxpack::Effort>& info) {
                             return std::string(info.param == kxpack::Effort::Best ? "Best" : "Default");
                         });

// One refused build: setup changes the fixture, pszMessagePart must appear in the error text and
// status is the expected result.
struct Refusal {
    const char* pszName;
    std::function<void(Built&)> setup;
    const char* pszMessagePart;
    bool bPosixNames = false;  // names Windows cannot hold at all
    // kxpack build adds a hint on the uninstaller program when the folder
    // lacks Uninstall.exe, on this status alone.
    kxpack::BuildStatus status = kxpack::BUILD_FAILED;
};

class RefusalTest : public ::testing::TestWithParam<Refusal> {};

// Every case starts from Sample, so only what setup changes can cause the refusal.
TEST_P(RefusalTest, RefusesAndLeavesNothing)
{
#ifdef _WIN32
    if (GetParam().bPosixNames) GTEST_SKIP() << "no such file name on Windows";
#endif
    Built b(Sample());
    GetParam().setup(b);
    EXPECT_FALSE(b.Build());
    EXPECT_EQ(GetParam().status, b.status);
    EXPECT_NE(std::string::npos, b.strError.find(GetParam().pszMessagePart)) << b.strError;
    EXPECT_TRUE(b.Leftovers().empty());
}

// The title field takes 127 GBK bytes plus a NUL, and 64 × 中 is 128 bytes; an emoji has no GBK
// form; the long path is 200 + 1 + 70 = 271 characters; huge.bin alone is 1000 bytes under 2^31,
// and Sample's other 138537 bytes take the total past it; a missing uninstaller, alone or with the
// main program, gives BUILD_NO_UNINSTALLER.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalTest,
    ::testing::Values(
        Refusal{"TitleTooLong", [](Built& b) { b.opts.strTitle = std::u16string(64, u'中'); }, "at most 127"},
        Refusal{"TitleNotGbk", [](Built& b) { b.opts.strTitle = u"名\U0001F600"; }, "no GBK form"},
        Refusal{"LeadingSpace", [](Built& b) { WriteBytes(b.tmp / "src" / " x.txt", {1}); }, "cannot be stored"},
        Refusal{"TrailingSpace", [](Built& b) { WriteBytes(b.tmp / "src" / "dir " / "x.txt", {1}); },
                "cannot be stored", true},
        Refusal{"LineFeed", [](Built& b) { WriteBytes(b.tmp / "src" / "a\nb", {1}); }, "cannot be stored", true},
        Refusal{"Backslash", [](Built& b) { WriteBytes(b.tmp / "src" / "a\\b", {1}); }, "cannot be stored", true},
        Refusal{"KeptCopyName", [](Built& b) { WriteBytes(b.tmp / "src" / "a.dll.~kxkept", {1}); }, "name reserved"},
        Refusal{"KeptCopyFolderName", [](Built& b) { WriteBytes(b.tmp / "src" / "d.~kxkept2" / "x.txt", {1}); },
                "name reserved"},
        Refusal{"LongPath", [](Built& b) { WriteBytes(b.tmp / "src" / std::string(200, 'd') / std::string(70, 'f'), {1}); },
                "260 characters"},
        Refusal{"MissingMainProgram",
                [](Built& b) {
                    // Without this the missing program would be accepted, as the build without
                    // scrvelmo.exe in ProductVersionAfterTheEntries is.
                    b.opts.bAllowMissingPrograms = false;
                    fs::remove(b.tmp / "src" / "scrvelmo.exe");
                },
                "scrvelmo.exe"},
        Refusal{"MissingUninstaller",
                [](Built& b) {
                    b.opts.bAllowMissingPrograms = false;
                    fs::remove(b.tmp / "src" / "Uninstall.exe");
                },
                "Uninstall.exe", false, kxpack::BUILD_NO_UNINSTALLER},
        Refusal{"MissingBothPrograms",
                [](Built& b) {
                    b.opts.bAllowMissingPrograms = false;
                    fs::remove(b.tmp / "src" / "scrvelmo.exe");
                    fs::remove(b.tmp / "src" / "Uninstall.exe");
                },
                "Uninstall.exe", false, kxpack::BUILD_NO_UNINSTALLER},
        Refusal{"TwoGiB",
                [](Built& b) {
                    // The empty file is then extended by resize_file, so the test writes none of
                    // its roughly 2 GiB itself.
                    std::ofstream(b.tmp / "src" / "huge.bin").close();
                    fs::resize_file(b.tmp / "src" / "huge.bin", (uintmax_t(1) << 31) - 1000);
                },
                "2 GiB"},
        Refusal{"NoStub", [](Built& b) { b.opts.pathStub = b.tmp / "none.exe"; }, "stub not found"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.pszName); });

TEST(Writer, ProgramsPresentPassTheCheck)
{
    // bAllowMissing is false, so the check runs and must pass when both programs are present.
    Built b(Sample(), u"KxTest", 0, false);
    EXPECT_TRUE(b.Build()) << b.strError;
}

// A refused rebuild keeps the earlier OUT as it was.
TEST(Writer, FailedBuildKeepsAnEarlierOutput)
{
    Built b(Sample());
    ASSERT_TRUE(b.Build());
    Bytes before = ReadBytes(b.opts.pathOut);
    // 200 single-byte characters pass the 127-byte title limit, so this rebuild is refused before
    // it can replace setup.exe.
    b.opts.strTitle = std::u16string(200, u'x');
    EXPECT_FALSE(b.Build());
    EXPECT_TRUE(ReadBytes(b.opts.pathOut) == before);
}

}  // namespace
