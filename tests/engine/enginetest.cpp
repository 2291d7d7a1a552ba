/*
 * Builds, reads and damages installer packages for the engine tests, and runs the real
 * Installation job on its worker thread. BuildPackage writes a FileSet into a scratch TempDir and
 * calls the package writer. ReadLayout inflates the manifest it finds through the trailer;
 * ChunkOffset, ReplaceManifest, EditManifest and SetManifestValue use that layout to find chunk
 * heads and to rewrite the manifest behind a new trailer. PeStub, PeWithVersion and
 * SignLikeASigner lay out small PE images byte by byte at fixed offsets. RunInstall drives a job
 * through a RecordingSink, and LogLines, FailureLines and FolderContents then read what the run
 * left on disk.
 */
#include "enginetest.h"

#include <cstring>

#include "installlog.h"
#include "packwriter.h"
#include "productname.h"
#include "textconv.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#endif

namespace kxtest {

TempDir::TempDir()
{
    // A process-wide counter plus a random number keeps names apart: two TempDirs in one process
    // differ by the counter, and separate processes differ by the random part.
    static std::atomic<int> s_nNext{0};
    std::random_device rd;
    std::string name = "kxtest-" + std::to_string(rd()) + "-" + std::to_string(s_nNext++);
    m_path = fs::temp_directory_path() / name;
    fs::create_directories(m_path);
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails.
    fs::remove_all(m_path, ec);
}

Bytes ReadBytes(const fs::path& p)
{
    // If the file cannot be opened, the two iterators compare equal at once and the result is
    // empty.
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& p, const Bytes& b)
{
    // Missing parent folders are made first, so a test can write to a nested path directly.
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

Bytes Pattern(size_t n, uint32_t seed)
{
    Bytes b(n);
    // The same seed always gives the same bytes, so a test can rebuild the exact content it
    // packed.
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        // Mostly text-like bytes with runs, so zlib has work to do both ways.
        b[i] = uint8_t((x >> 24) % 7 == 0 ? x >> 16 : 'a' + (i / 13 + seed) % 26);
    }
    return b;
}

FileSet ThreeFiles()
{
    // The sizes give 2, 3 and 2 chunks of 32768 bytes: 40000 splits into 32768 + 7232, 70000 into
    // 32768 + 32768 + 4464, and 33000 into 32768 + 232.
    return {{"a.bin", Pattern(40000, 1)}, {"sub/b.bin", Pattern(70000, 2)}, {"z.bin", Pattern(33000, 3)}};
}

std::u16string Msg(int nId)
{
    // Language 0 of the message table, widened unit by unit.
    return U16(GetLangText(0, nId));
}

std::u16string U16(const KXCHAR* p)
{
    std::u16string s;
    // Each KXCHAR is widened into one char16_t with no conversion; a null pointer gives an empty
    // string.
    for (; p && *p; ++p) s += char16_t(*p);
    return s;
}

std::u16string U16(const std::string& utf8)
{
    return kxpack::Utf8ToUtf16(utf8);
}

std::string Ansi(const std::u16string& s)
{
    KxStringA a(reinterpret_cast<const KXCHAR*>(s.c_str()));
    // The ANSI length is taken from GetLength, not from a terminator.
    return std::string(a.GetString(), size_t(a.GetLength()));
}

std::string EngineDir(const fs::path& p)
{
    std::u16string s = p.u16string();
    // Separators become "\" on every platform; on Windows, path text that already uses "\" is left
    // as it is.
    for (char16_t& c : s)
        if (c == u'/') c = u'\\';
    return Ansi(s);
}

void WriteFiles(const fs::path& dir, const FileSet& files)
{
    fs::create_directories(dir);
    // Keys are UTF-8 relative paths, so u8path keeps non-ASCII names intact on Windows as well.
    for (const auto& f : files) WriteBytes(dir / fs::u8path(f.first), f.second);
}

// The fields are passed, in this order, as the brace initialiser of kxpack::SolidSettings.
const kxpack::SolidSettings kTestSolid = {2, 65536, 131072};

fs::path BuildPackage(const TempDir& tmp, const FileSet& files, const std::u16string& title, const Bytes& stub,
                      const kxpack::SolidSettings* pSolid)
{
    fs::path src = tmp / "src";
    fs::path stubPath = tmp / "stub.exe";
    fs::path out = tmp / "setup.exe";
    // Clears any earlier build in the same TempDir, so the package holds only these files.
    fs::remove_all(src);
    WriteFiles(src, files);
    // Ensures the source folder exists even when the FileSet is empty.
    fs::create_directories(src);
    // Used when no stub is given: a few bytes that start with "MZ" but are no real image.
    const Bytes kSmallStub = {'M', 'Z', 0x90, 0, 3, 0, 0, 0, 'k', 'x', 's', 't', 'u', 'b'};
    WriteBytes(stubPath, stub.empty() ? kSmallStub : stub);
    kxpack::BuildOptions opts;
    opts.pathStub = stubPath;
    opts.pathDir = src;
    opts.pathOut = out;
    opts.strTitle = title;
    // Lets the writer build a package whose stub is not a real program, such as kSmallStub.
    opts.bAllowMissingPrograms = true;
    if (pSolid) {
        opts.bSolid = true;
        opts.solid = *pSolid;
    }
    std::string strError;
    // EXPECT rather than ASSERT, so the output path is still returned and the test goes on,
    // failing at its first read of the package.
    EXPECT_EQ(kxpack::BUILD_DONE, kxpack::BuildPackage(opts, strError)) << strError;
    return out;
}

uint32_t U32At(const Bytes& b, size_t off)
{
    // Reads a little-endian value through kxpack::GetU32, and returns 0 when the 4 bytes would run
    // past the end.
    return off + 4 <= b.size() ? kxpack::GetU32(&b[off]) : 0;
}

PackageEntry Entry(const char16_t* pszDir, const char16_t* pszName)
{
    PackageEntry e;
    // The char16_t text is taken as KXCHAR text directly, without conversion.
    e.strRelativePath = reinterpret_cast<const KXCHAR*>(pszDir);
    e.strFileName = reinterpret_cast<const KXCHAR*>(pszName);
    return e;
}

Bytes PeStub(bool bPlus, size_t nOverlay)
{
    const size_t kPeAt = 0x40;
    // 0x400 bytes: headers in the first 0x200 and the single section's raw data in the second.
    Bytes b(0x400, 0);
    b[0] = 'M';
    b[1] = 'Z';
    // The DOS header's field at 0x3C points to the PE signature at 0x40.
    PutU32At(b, 0x3C, uint32_t(kPeAt));
    PutU32At(b, kPeAt, 0x00004550);
    PutU16At(b, kPeAt + 4, bPlus ? 0x8664 : 0x14C);
    PutU16At(b, kPeAt + 6, 1);                   // sections
    PutU16At(b, kPeAt + 20, bPlus ? 240 : 224);  // optional header size
    PutU16At(b, kPeAt + 22, 0x0102);             // executable, 32-bit words
    // kPeOptionalAt is 0x40 + 4 + 20 = 0x58, just past the signature and the file header.
    PutU16At(b, kPeOptionalAt, bPlus ? 0x20B : 0x10B);
    PutU32At(b, kPeOptionalAt + 16, 0x1000);              // entry point
    PutU32At(b, kPeOptionalAt + 32, 0x1000);              // section alignment
    PutU32At(b, kPeOptionalAt + 36, 0x200);               // file alignment
    PutU16At(b, kPeOptionalAt + 40, 4);                   // operating system version
    PutU16At(b, kPeOptionalAt + 48, 4);                   // subsystem version
    PutU32At(b, kPeOptionalAt + 56, 0x2000);              // SizeOfImage
    PutU32At(b, kPeOptionalAt + 60, 0x200);               // SizeOfHeaders
    PutU16At(b, kPeOptionalAt + 68, 2);                   // GUI
    PutU32At(b, kPeOptionalAt + (bPlus ? 108 : 92), 16);  // data directories
    // The section table follows the optional header: 0x58 + 224 = 0x138 for the 32-bit form, and
    // 0x58 + 240 = 0x148 for the 64-bit form.
    size_t nSection = kPeOptionalAt + (bPlus ? 240 : 224);
    memcpy(&b[nSection], ".text", 5);
    PutU32At(b, nSection + 8, 0x200);    // VirtualSize
    PutU32At(b, nSection + 12, 0x1000);  // VirtualAddress
    PutU32At(b, nSection + 16, 0x200);   // SizeOfRawData
    PutU32At(b, nSection + 20, 0x200);   // PointerToRawData
    PutU32At(b, nSection + 36, 0x60000020);
    // The entry point's RVA 0x1000 maps to file offset 0x200, the first byte of the section.
    b[0x200] = 0xC3;  // ret
    // Overlay bytes lie past both SizeOfImage and the section's raw data.
    b.insert(b.end(), nOverlay, 'o');
    return b;
}

Bytes VersionBlock(uint32_t nProductMs, uint32_t nProductLs)
{
    // 100 bytes: a 40-byte header with key and padding, 52 bytes of fixed info, and an 8-byte
    // empty child area.
    Bytes b(40 + 52 + 8, 0);
    PutU16At(b, 0, uint16_t(b.size()));
    PutU16At(b, 2, 52);
    const char key[] = "VS_VERSION_INFO";
    // The key as UTF-16, terminator included: 16 units from offset 6 up to 38, then zeros to 40.
    for (size_t i = 0; i < sizeof(key); ++i) PutU16At(b, 6 + 2 * i, uint8_t(key[i]));
    PutU32At(b, 40, 0xFEEF04BD);
    PutU32At(b, 44, 0x00010000);
    // The file version's two DWORDs are both 0x00090009, which gives 9.9.9.9.
    PutU32At(b, 48, 0x00090009);
    PutU32At(b, 52, 0x00090009);
    PutU32At(b, 56, nProductMs);
    PutU32At(b, 60, nProductLs);
    return b;
}

Bytes PeWithVersion(bool bPlus, uint32_t nProductMs, uint32_t nProductLs)
{
    Bytes b = PeStub(bPlus);
    // The section maps file offset 0x200 to RVA 0x1000, so the directory at 0x210 has RVA 0x1010.
    const uint32_t nRva = 0x1000 + uint32_t(kPeResourceAt - 0x200);
    // Three levels (type, name, language), one entry each: id, then the
    // next level's offset with the high bit set, or the data entry's.
    const uint32_t levels[3][2] = {{16, 0x80000018}, {1, 0x80000030}, {0x804, 0x48}};
    for (size_t i = 0; i < 3; ++i) {
        // Each directory table takes 0x18 bytes: a 16-byte header whose id-entry count at 14 is 1,
        // then one 8-byte entry. Tables lie at 0, 0x18 and 0x30, and the data entry at 0x48.
        PutU16At(b, kPeResourceAt + 0x18 * i + 14, 1);
        PutU32At(b, kPeResourceAt + 0x18 * i + 16, levels[i][0]);
        PutU32At(b, kPeResourceAt + 0x18 * i + 20, levels[i][1]);
    }
    Bytes block = VersionBlock(nProductMs, nProductLs);
    // The data entry's RVA points 0x58 past the directory start, where the block is copied; the
    // block ends at 0x210 + 0x58 + 100 = 0x2CC, inside the section.
    PutU32At(b, kPeVersionDataEntryAt, nRva + 0x58);
    PutU32At(b, kPeVersionDataEntryAt + 4, uint32_t(block.size()));
    std::copy(block.begin(), block.end(), b.begin() + kPeVersionBlockAt);
    // The third data directory entry (index 2) receives the resource directory's RVA and its size,
    // which covers tables, data entry and block.
    size_t nDir = kPeOptionalAt + (bPlus ? 112 : 96) + 2 * 8;
    PutU32At(b, nDir, nRva);
    PutU32At(b, nDir + 4, uint32_t(0x58 + block.size()));
    return b;
}

size_t SecurityEntryAt(bool bPlus)
{
    // The fifth data directory entry (index 4), 8 bytes per entry after the count field.
    return kPeOptionalAt + (bPlus ? 112 : 96) + 4 * 8;
}

void SetSecurity(Bytes& file, bool bPlus, uint32_t nOffset, uint32_t nSize)
{
    PutU32At(file, SecurityEntryAt(bPlus), nOffset);
    PutU32At(file, SecurityEntryAt(bPlus) + 4, nSize);
}

void SignLikeASigner(Bytes& file, bool bPlus, int nSignatures)
{
    // Pads the file with zeros up to a multiple of 8, so the table starts on an 8-byte boundary.
    file.resize((file.size() + 7) / 8 * 8, 0);
    uint32_t nTable = uint32_t(file.size());
    for (int i = 0; i < nSignatures; ++i) {
        size_t nAt = file.size();
        // Each record's length differs by one, so records are told apart; for i = 0, 309 bytes are
        // padded to 312.
        uint32_t nLen = 8 + 301 + uint32_t(i);
        file.resize(nAt + (nLen + 7) / 8 * 8, 0);
        PutU32At(file, nAt, nLen);
        PutU16At(file, nAt + 4, 0x0200);  // revision 2
        PutU16At(file, nAt + 6, 0x0002);  // PKCS#7 signed data
        // Filler bytes after the 8-byte header, cycling through seven values.
        for (size_t k = nAt + 8; k < nAt + nLen; ++k) file[k] = uint8_t(0x30 + k % 7);
    }
    // The size covers every padded record; two signatures give 312 + 312 = 624 bytes.
    SetSecurity(file, bPlus, nTable, uint32_t(file.size()) - nTable);
}

namespace {

// The value of key in [FileInfo<i>], as text.
std::u16string ManifestValue(const std::u16string& text, int nEntry, const std::string& key)
{
    // The search for the key starts at the CR of the head's trailing "\r\n", so the first key,
    // which is preceded by that CR LF, matches "\r\nkey=".
    std::u16string head = U16("[FileInfo" + std::to_string(nEntry) + "]\r\n");
    size_t at = text.find(head);
    if (at == std::u16string::npos) return u"";
    std::u16string k = U16("\r\n" + key + "=");
    size_t pos = text.find(k, at + head.size() - 2);
    if (pos == std::u16string::npos) return u"";
    pos += k.size();
    // Without a closing CR LF, find gives npos and substr takes the rest of the text.
    return text.substr(pos, text.find(u"\r\n", pos) - pos);
}

}  // namespace

std::vector<std::u16string> Listing(const fs::path& dir, bool bRecursive)
{
    std::vector<std::u16string> names;
    if (bRecursive) {
        for (const auto& e : fs::recursive_directory_iterator(dir))
            names.push_back(e.path().lexically_relative(dir).u16string());
    } else {
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().u16string());
    }
    // Directory iteration order is unspecified, so the names are sorted to allow exact comparison.
    std::sort(names.begin(), names.end());
    return names;
}

void SetTitleField(const fs::path& pkg, const std::string& ansi)
{
    Bytes b = ReadBytes(pkg);
    size_t at = b.size() - PACKAGE_TITLE_FROM_END;
    // The whole field is zeroed first, so a shorter title leaves no byte of the old one.
    std::fill(b.begin() + long(at), b.begin() + long(at + PACKAGE_TITLE_SIZE), 0);
    std::copy(ansi.begin(), ansi.end(), b.begin() + long(at));
    WriteBytes(pkg, b);
}

Layout ReadLayout(const Bytes& package)
{
    Layout l;
    l.nSize = uint32_t(package.size());
    // A file shorter than the trailer yields only nSize, with an empty manifest.
    if (package.size() < kxpack::kTrailerSize) return l;
    size_t t = package.size() - kxpack::kTrailerSize;
    l.iIniFileLen = U32At(package, t);
    l.nZiplen = U32At(package, t + 4);
    Bytes text(l.iIniFileLen);
    uLongf n = l.iIniFileLen;
    // The manifest block lies just before the trailer: a 4-byte field, then the zlib stream of
    // nZiplen - 4 bytes.
    const uint8_t* pBlock = &package[t - l.nZiplen];
    EXPECT_EQ(Z_OK, uncompress(text.data(), &n, pBlock + 4, l.nZiplen - 4));
    // Starts at 2 to skip the byte-order mark and joins byte pairs little-endian; n, not
    // iIniFileLen, bounds the loop, so a shorter inflate result is read only as far as it goes.
    for (size_t i = 2; i + 1 < n; i += 2) l.strManifest += char16_t(text[i] | text[i + 1] << 8);
    return l;
}

size_t ChunkOffset(const Bytes& package, int nEntry, int nChunk)
{
    Layout l = ReadLayout(package);
    // filepos is the record's file offset; the +4 skips the record's leading 4 bytes to reach
    // chunk 0.
    size_t off = std::stoul(kxpack::Utf16ToUtf8(ManifestValue(l.strManifest, nEntry, "filepos"))) + 4;
    // Each chunk is a 4-byte head (source length, block length, both u16) followed by its block,
    // so step k advances 4 plus the block length stored at head offset 2.
    for (int k = 0; k < nChunk; ++k) off += 4 + kxpack::GetU16(&package[off + 2]);
    return off;
}

void ReplaceManifest(Bytes& package, const std::u16string& text, int nLenDelta)
{
    Layout l = ReadLayout(package);
    package.resize(package.size() - kxpack::kTrailerSize - l.nZiplen);
    // The rebuilt text starts with the FF FE mark, which ReadLayout skips again.
    Bytes bytes = {0xFF, 0xFE};
    for (char16_t c : text) kxpack::PutU16(bytes, uint16_t(c));
    Bytes block;
    ASSERT_TRUE(kxpack::CompressBlock(bytes.data(), bytes.size(), block));
    package.insert(package.end(), block.begin(), block.end());
    // For a manifest of 1000 units, the text takes 2002 bytes with the mark; a delta of -1 records
    // 2001 in the trailer.
    Bytes trailer = kxpack::Trailer(uint32_t(int(bytes.size()) + nLenDelta), uint32_t(block.size()), "KxTest");
    package.insert(package.end(), trailer.begin(), trailer.end());
}

void EditManifest(Bytes& package, const std::function<void(std::u16string&)>& edit)
{
    std::u16string text = ReadLayout(package).strManifest;
    edit(text);
    // Reads, edits and writes back the whole manifest, so any edit gets a fresh block and trailer.
    ReplaceManifest(package, text);
}

void PutU32At(Bytes& b, size_t off, uint32_t v)
{
    // Little-endian; the caller ensures off + 4 fits, since no bounds check is made.
    for (int i = 0; i < 4; ++i) b[off + size_t(i)] = uint8_t(v >> (8 * i));
}

void PutU16At(Bytes& b, size_t off, uint16_t v)
{
    b[off] = uint8_t(v);
    b[off + 1] = uint8_t(v >> 8);
}

void SetManifestValue(std::u16string& text, int nEntry, const std::string& key, const std::u16string& value)
{
    std::u16string head = U16("[FileInfo" + std::to_string(nEntry) + "]\r\n");
    size_t at = text.find(head);
    // A failed ASSERT returns from this function at once and leaves the text unchanged.
    ASSERT_NE(std::u16string::npos, at);
    std::u16string k = U16("\r\n" + key + "=");
    size_t pos = text.find(k, at + head.size() - 2);
    ASSERT_NE(std::u16string::npos, pos);
    pos += k.size();
    // Only the value between "=" and the next CR LF is replaced, so a value of a different length
    // is allowed.
    text.replace(pos, text.find(u"\r\n", pos) - pos, value);
}

namespace {

class RecordingSink final : public IInstallSink {
public:
    // Each report's data is copied into a Report; for a progress report, the totals are read
    // through its pointers.
    int OnInstallMsg(int nCode, const void* pData) override
    {
        Report r;
        r.nCode = nCode;
        if (nCode == INSTALL_PROGRESS) {
            const tagPROGRESSINFO* p = static_cast<const tagPROGRESSINFO*>(pData);
            r.nTotal = *p->pnTotal;
            r.nAmount = *p->pnAmount;
            r.strText = U16(p->pszFileName);
        } else {
            r.strText = U16(static_cast<const KXCHAR*>(pData));
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reports.push_back(r);
        // Only a non-progress report wakes the waiter, since progress reports never satisfy its
        // predicate.
        if (nCode != INSTALL_PROGRESS) m_cv.notify_all();
        return 0;
    }

    bool WaitFinal(std::chrono::seconds limit)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, limit, [this] {
            // A run is final when the last recorded report is not a progress report.
            return !m_reports.empty() && m_reports.back().nCode != INSTALL_PROGRESS;
        });
    }

    std::vector<Report> Take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Returns a copy taken under the lock, so the caller's vector does not change while the
        // worker goes on.
        return m_reports;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<Report> m_reports;
};

}  // namespace

RunResult RunInstall(const fs::path& package, const fs::path& dir)
{
    RunResult result;
    Installation* pJob = new Installation;
    RecordingSink* pSink = new RecordingSink;
    std::u16string pkg = package.u16string();
    pJob->SetPackagePath(reinterpret_cast<const KXCHAR*>(pkg.c_str()));
    // Loads the product name from the package's title field, as start-up does, before the job
    // starts.
    LoadProductName(reinterpret_cast<const KXCHAR*>(pkg.c_str()));
    pJob->SetInstallDir(EngineDir(dir).c_str());
    // Records the install folder text as the job stored it, which the expected messages build on.
    result.strInstallDir = U16(pJob->m_strInstallDir.GetString());
    EXPECT_TRUE(pJob->Start(pSink));
    // Waits at most 120 s; on timeout, bFinished stays false and the objects are never deleted.
    result.bFinished = pSink->WaitFinal(std::chrono::seconds(120));
    EXPECT_TRUE(result.bFinished) << "no final report within 120 s";
    // The job's thread removes its own record after the final report; the
    // objects are destroyed only once it has (a stuck run leaks them).
    for (int i = 0; result.bFinished && pJob->IsRunning() && i < 10000; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    result.reports = pSink->Take();
    if (result.bFinished && !pJob->IsRunning()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        delete pJob;
        delete pSink;
    }
    // A placeholder with code -1 keeps Final() valid when no report came at all.
    if (result.reports.empty()) result.reports.push_back(Report{-1, 0, 0, u""});
    return result;
}

std::string ReadLog(const fs::path& dir)
{
    Bytes b = ReadBytes(dir / "installlog.txt");
    return std::string(b.begin(), b.end());
}

bool HasTimestamp(const std::string& line)
{
    // 23 characters; sizeof counts the terminator, hence the -1 and the i + 1 bound.
    static const char kShape[] = "dddd-dd-dd dd:dd:dd:ddd";
    if (line.size() < sizeof(kShape) - 1) return false;
    for (size_t i = 0; i + 1 < sizeof(kShape); ++i) {
        bool bDigit = line[i] >= '0' && line[i] <= '9';
        if (kShape[i] == 'd' ? !bDigit : line[i] != kShape[i]) return false;
    }
    return true;
}

std::vector<std::string> LogLines(const fs::path& dir)
{
    std::string log = ReadLog(dir);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t pos; (pos = log.find("\r\n", start)) != std::string::npos; start = pos + 2) {
        std::string line = log.substr(start, pos - start);
        // Cuts exactly the 23 timestamp characters; lines without a timestamp are kept whole.
        lines.push_back(HasTimestamp(line) ? line.substr(23) : line);
    }
    // A last line without CR LF is kept, marked, so a cut-off write shows up in comparisons.
    if (start < log.size()) lines.push_back("<unterminated>" + log.substr(start));
    return lines;
}

std::vector<std::string> RollbackLines(int nFiles, int nFolders, const std::vector<std::u16string>& restored)
{
    std::vector<std::string> lines;
    // The count line appears only when something was removed, and the closing line only when some
    // line came before it.
    if (nFiles > 0 || nFolders > 0)
        lines.push_back(Ansi(u"回滚:已删除 " + U16(std::to_string(nFiles)) + u" 个文件, " +
                             U16(std::to_string(nFolders)) + u" 个文件夹"));
    for (const std::u16string& path : restored) lines.push_back(Ansi(u"回滚:已还原 " + path));
    if (!lines.empty()) lines.push_back(Ansi(u"回滚完成,安装目录已恢复原状"));
    return lines;
}

bool IsRollbackLine(const std::string& line)
{
    static const std::string kMark = Ansi(u"回滚");
    // A prefix match on the ANSI bytes of the marker shared by every rollback line.
    return line.compare(0, kMark.size(), kMark) == 0;
}

std::vector<std::string> FailureLines(const fs::path& dir)
{
    std::vector<std::string> lines = LogLines(dir);
    lines.erase(std::remove_if(lines.begin(), lines.end(), IsRollbackLine), lines.end());
    return lines;
}

std::vector<std::string> FolderContents(const fs::path& dir)
{
    std::vector<std::string> names;
    // A missing folder gives an empty list, so a "before" snapshot of a folder not yet made
    // compares equal to an empty result.
    if (!fs::exists(dir)) return names;
    for (const fs::directory_entry& d : fs::recursive_directory_iterator(dir)) {
        // generic_u8string gives "/" separators on every platform.
        std::string name = d.path().lexically_relative(dir).generic_u8string();
        if (d.is_directory()) name += "/";
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

#ifndef _WIN32
Hold LimitFileSize(unsigned long nBytes)
{
    struct Limit {
        rlimit old;
        void (*oldHandler)(int);
    };
    auto p = std::make_shared<Limit>();
    getrlimit(RLIMIT_FSIZE, &p->old);
    // SIGXFSZ is ignored, so a write past the limit fails with EFBIG rather than ending the
    // process.
    p->oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit lim = p->old;
    lim.rlim_cur = rlim_t(nBytes);
    setrlimit(RLIMIT_FSIZE, &lim);
    // The deleter holds its own copy of p, which keeps the saved limit and handler alive until the
    // last Hold goes; it then restores both.
    return Hold(p.get(), [p](void*) {
        setrlimit(RLIMIT_FSIZE, &p->old);
        signal(SIGXFSZ, p->oldHandler);
    });
}
#endif

}  // namespace kxtest
