/*
 * Builds a package: it collects and checks the folder's files, generates an uninstaller for them
 * when the folder lacks one, then writes the stub copy, the file data, the manifest block and the
 * trailer into a temporary output. That output replaces the target only on success. WritePackage
 * has RecordWriter compress chunks in parallel batches into per-file records, or writes the solid
 * streams. Both advance one running position, held in RecordWriter and kept below 2 GiB, and that
 * position becomes each entry's filepos. Entry 0 is the stub; entries 1.. are the sorted files.
 */
#include "packwriter.h"

#include "entryname.h"
#include "gbk.h"
#include "packformat.h"
#include "packversion.h"
#include "productfiles.h"
#include "setaside.h"
#include "solidlayout.h"
#include "solidwriter.h"
#include "uninstallerwriter.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace kxpack {

namespace {

// Offsets are signed 32-bit in the reader, and the progress total too.
constexpr uint64_t kLimit = uint64_t(1) << 31;
// Longest relativepath + filename the installer's folder and file calls take.
constexpr size_t kMaxRelPath = 259;
// Chunks read and compressed together: enough to keep every core busy while
// the memory use stays a few MB per thread.
constexpr size_t kChunksPerThread = 32;

// One slice of file nFile starting at nOffset: src holds the nLen bytes read, and block the
// compressed result that CompressAll fills in.
struct Chunk {
    size_t nFile = 0;
    uint64_t nOffset = 0;
    uint32_t nLen = 0;
    Bytes src;
    Bytes block;
};

bool IsSpace(char16_t c)
{
    // ASCII white space (tab through CR, and space) plus U+3000 ideographic space and U+00A0
    // no-break space.
    return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0x3000 || c == 0xA0;
}

// A name the manifest can carry unchanged: the INI reader trims values and
// cuts lines at CR LF, and "\" separates folders.
bool NameIsFaithful(const std::u16string& s)
{
    // Empty names fail too: "a" passes, while " a" and "a " fail.
    if (s.empty() || IsSpace(s.front()) || IsSpace(s.back())) return false;
    for (char16_t c : s)
        if (c == u'\r' || c == u'\n' || c == u'\\') return false;
    return true;
}

bool Fail(std::string& strError, const std::string& msg)
{
    strError = msg;
    return false;
}

BuildStatus Stop(std::string& strError, const std::string& msg, BuildStatus status = BUILD_FAILED)
{
    strError = msg;
    return status;
}

KxStringW Kx(const std::u16string& s)
{
    return KxStringW(reinterpret_cast<const KXCHAR*>(s.c_str()));
}

// A link is packed as its target, which must lie inside the folder: the
// package would otherwise carry files nobody chose to ship.
bool IsInside(const fs::path& path, const fs::path& root, std::error_code& ec)
{
    // canonical resolves every link. The loop then compares path components, not characters, so
    // root /data/pkg accepts /data/pkg/x but not /data/pkgx. root must be canonical as well, as
    // CollectFiles makes it.
    fs::path target = fs::canonical(path, ec);
    if (ec) return false;
    auto r = root.begin(), t = target.begin();
    for (; r != root.end(); ++r, ++t)
        if (t == target.end() || *r != *t) return false;
    return true;
}

bool CheckNames(const SourceFile& f, const std::vector<std::u16string>& parts, std::string& strError)
{
    // The storage test runs over all components before any Windows-name test, so a CR anywhere is
    // reported ahead of a bad name earlier in the path.
    for (const std::u16string& part : parts)
        if (!NameIsFaithful(part))
            return Fail(strError, PathToUtf8(f.path) +
                                      ": name cannot be stored (leading or trailing white space, CR, LF or \\)");
    for (const std::u16string& part : parts) {
        NameRule rule = CheckName(reinterpret_cast<const KXCHAR*>(part.c_str()), int(part.size()));
        if (rule != NAME_OK)
            return Fail(strError, PathToUtf8(f.path) + ": '" + PathToUtf8(fs::path(part)) +
                                      "' cannot be a name on Windows: " + NameRuleText(rule));
    }
    return true;
}

// One compressor per thread; every chunk is compressed on its own, so the
// blocks are the same whichever thread takes them.
bool CompressAll(std::vector<Chunk>& chunks, std::vector<std::unique_ptr<Compressor>>& compressors)
{
    // next hands out each index once, so each chunk is compressed by one thread only. ok only ever
    // turns from true to false.
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    auto work = [&](Compressor& compressor) {
        for (size_t i; (i = next++) < chunks.size();)
            if (!compressor.CompressBlock(chunks[i].src.data(), chunks[i].nLen, chunks[i].block)) ok = false;
    };
    std::vector<std::thread> pool;
    // Thread t uses compressors[t] and the calling thread uses compressors[0], so n compressors
    // mean n - 1 new threads. The vector must not be empty.
    for (size_t t = 1; t < compressors.size(); ++t) pool.emplace_back(work, std::ref(*compressors[t]));
    work(*compressors[0]);
    // Joining before returning ensures no worker touches chunks after the caller moves on.
    for (std::thread& t : pool) t.join();
    return ok;
}

// Writes the file records; fills filepos and fileziplen of entries 1..N-1.
class RecordWriter {
public:
    RecordWriter(std::ostream& out, const std::vector<SourceFile>& files,
                 std::vector<ManifestEntry>& entries, uint64_t nPos)
        : m_out(out),
          m_files(files),
          m_entries(entries),
          m_nPos(nPos) {}

    // Reads the files in order into batches, compresses each batch in parallel, then writes the
    // chunks in their original order, so the bytes do not depend on the thread count. A record is
    // a 32-bit chunk count, then for each chunk a 16-bit source length, a 16-bit block length and
    // the block.
    bool Run(unsigned nThreads, Effort effort, const std::function<void(uint64_t, uint64_t)>& onProgress,
             std::string& strError)
    {
        std::vector<std::unique_ptr<Compressor>> compressors;
        for (unsigned t = 0; t < nThreads; ++t) compressors.emplace_back(new Compressor(effort));
        uint64_t nTotal = 0;
        for (const SourceFile& f : m_files) nTotal += f.nSize;
        uint64_t nDone = 0;
        size_t nFile = 0;
        uint64_t nOffset = 0;
        SourceReader in;
        // With 8 threads a batch holds up to 256 chunks.
        const size_t nBatch = kChunksPerThread * nThreads;
        for (;;) {
            std::vector<Chunk> chunks;
            while (chunks.size() < nBatch && nFile < m_files.size()) {
                const SourceFile& f = m_files[nFile];
                // A file is done once nOffset reaches its size. An empty file is passed over at
                // once with no chunk; StartFilesUpTo opens its record later.
                if (nOffset >= f.nSize) {
                    ++nFile;
                    nOffset = 0;
                    in.Close();
                    continue;
                }
                if (nOffset == 0 && !in.Open(f.path, f.id, strError)) return false;
                Chunk c;
                c.nFile = nFile;
                c.nOffset = nOffset;
                // The last chunk takes what remains: a file of 2.5 chunk sizes gives two full
                // chunks and one of half a chunk.
                c.nLen = uint32_t(std::min<uint64_t>(kChunkSize, f.nSize - nOffset));
                c.src.resize(c.nLen);
                // A short read means the file shrank after its size was taken.
                if (!in.ReadExactly(c.src.data(), c.nLen))
                    return Fail(strError, PathToUtf8(f.path) + ": file changed while it was read");
                nOffset += c.nLen;
                chunks.push_back(std::move(c));
            }
            if (chunks.empty()) break;
            if (!CompressAll(chunks, compressors)) return Fail(strError, "compressor: out of memory");
            for (const Chunk& c : chunks) {
                // Runs before each chunk so that a file's count lands just ahead of its first
                // chunk, with the records of skipped empty files before it in order.
                if (!StartFilesUpTo(c.nFile, strError)) return false;
                Bytes head;
                PutU16(head, uint16_t(c.nLen));
                PutU16(head, uint16_t(c.block.size()));
                // Checked before Put, so a block too large for its 16-bit field stops the build
                // before any of this chunk is written.
                if (c.block.size() > 0xFFFF)
                    return Fail(strError, PathToUtf8(m_files[c.nFile].path) + ": block does not fit");
                if (!Put(head, strError) || !Put(c.block, strError)) return false;
                // The entry index is the file index + 1. fileziplen sums the blocks only, without
                // their heads or the count.
                m_entries[c.nFile + 1].nZipLen += int64_t(c.block.size());
                nDone += c.nLen;
            }
            // Progress is reported once per batch, in source bytes.
            if (onProgress) onProgress(nDone, nTotal);
        }
        // Opens the records of trailing empty files, which no chunk reached.
        return StartFilesUpTo(m_files.size(), strError);
    }

    uint64_t Pos() const { return m_nPos; }

    // Counts n bytes written past the writer.
    bool Skip(uint64_t n, std::string& strError)
    {
        // Used after the solid streams have been written straight to the stream, to move m_nPos to
        // where they end.
        m_nPos += n;
        if (m_nPos >= kLimit) return Fail(strError, "package reaches 2 GiB");
        return true;
    }

    bool Put(const Bytes& b, std::string& strError)
    {
        m_out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
        m_nPos += b.size();
        if (!m_out) return Fail(strError, "write failed");
        // The test is >=, so a package ending exactly at 2^31 bytes also fails.
        if (m_nPos >= kLimit) return Fail(strError, "package reaches 2 GiB");
        return true;
    }

private:
    // Opens the records of every file before nFile (empty files have no
    // chunk that would do it) and of nFile itself.
    bool StartFilesUpTo(size_t nFile, std::string& strError)
    {
        // m_nStarted remembers how far records were opened, so each file's count is written
        // exactly once however often this runs.
        for (; m_nStarted <= nFile && m_nStarted < m_files.size(); ++m_nStarted) {
            ManifestEntry& e = m_entries[m_nStarted + 1];
            // filepos counts from the start of the output, stub included, since m_nPos began at
            // the stub's size.
            e.nFilePos = int64_t(m_nPos);
            Bytes count;
            // The chunk count is rounded up, and it is zero for an empty file.
            PutU32(count, uint32_t((m_files[m_nStarted].nSize + kChunkSize - 1) / kChunkSize));
            if (!Put(count, strError)) return false;
        }
        return true;
    }

    std::ostream& m_out;
    const std::vector<SourceFile>& m_files;
    std::vector<ManifestEntry>& m_entries;
    uint64_t m_nPos;
    size_t m_nStarted = 0;
};

bool CopyStub(const fs::path& stub, std::ostream& out, std::string& strError)
{
    std::ifstream in(stub, std::ios::binary);
    if (!in) return Fail(strError, PathToUtf8(stub) + ": cannot open the stub");
    std::vector<char> buf(1 << 20);
    while (in) {
        in.read(buf.data(), std::streamsize(buf.size()));
        out.write(buf.data(), in.gcount());
    }
    // The loop ends at the first short read; only reaching EOF counts as a complete copy.
    if (!in.eof() || !out) return Fail(strError, PathToUtf8(stub) + ": cannot copy the stub");
    return true;
}

// The solid form's streams in place of the records; no entry has a record.
bool WriteSolid(std::ostream& out, RecordWriter& records, const std::vector<SourceFile>& files,
                std::vector<ManifestEntry>& entries, const BuildOptions& opts, std::vector<ManifestSection>& extra,
                std::string& strError)
{
    SolidSettings settings = opts.solid;
    std::vector<SolidStream> streams;
    // WriteSolidStreams writes directly to out and advances its own nPos. Skip then moves
    // RecordWriter's position by the same amount, keeping the 2 GiB check.
    uint64_t nPos = records.Pos();
    if (!WriteSolidStreams(out, nPos, files, settings, opts.onProgress, streams, strError)) return false;
    if (!records.Skip(nPos - records.Pos(), strError)) return false;
    // Entry 0, the stub, keeps its filepos of 0.
    for (size_t i = 1; i < entries.size(); ++i) entries[i].nFilePos = SOLID_FILEPOS;
    extra.push_back(SolidSection(settings, streams));
    return true;
}

bool WritePackage(const BuildOptions& opts, const std::string& strTitle, uint64_t nStubSize,
                  const std::vector<SourceFile>& files, TempOutput& tmp, std::string& strError)
{
    std::ostream& out = tmp.Stream();
    if (!CopyStub(opts.pathStub, out, strError)) return false;

    std::vector<ManifestEntry> entries(files.size() + 1);
    // The stub is stored as it is, so both lengths are its size, and its name is the output's.
    entries[0].nSourceLen = entries[0].nZipLen = int64_t(nStubSize);
    entries[0].strFileName = opts.pathOut.filename().u16string();
    for (size_t i = 0; i < files.size(); ++i) {
        ManifestEntry& e = entries[i + 1];
        e.nIndex = int64_t(i + 1);
        e.nSourceLen = int64_t(files[i].nSize);
        e.strRelativePath = files[i].strRelDir;
        e.strFileName = files[i].strName;
    }
    // 0 means one thread per hardware thread. hardware_concurrency may return 0, hence the minimum
    // of 1.
    unsigned nThreads = opts.nThreads ? opts.nThreads : std::max(1u, std::thread::hardware_concurrency());
    // Positions start right after the stub copy.
    RecordWriter records(out, files, entries, nStubSize);
    std::vector<ManifestSection> extra;
    if (opts.bSolid) {
        if (!WriteSolid(out, records, files, entries, opts, extra, strError)) return false;
    } else if (!records.Run(nThreads, opts.effort, opts.onProgress, strError)) {
        return false;
    }

    // The manifest follows the data because filepos and fileziplen are known only now.
    Bytes text = ManifestText(entries, ProductVersionOf(files), extra);
    Bytes block;
    Compressor compressor(opts.effort);
    // The solid form has its own manifest block; otherwise the text is compressed as one block by
    // the same kind of Compressor.
    bool bBlock = opts.bSolid ? SolidManifestBlock(text, block) : compressor.CompressBlock(text.data(), text.size(), block);
    if (!bBlock) return Fail(strError, "compressor: out of memory");
    if (!records.Put(block, strError)) return false;
    // The trailer records the length of the manifest text and of its block.
    if (!records.Put(Trailer(uint32_t(text.size()), uint32_t(block.size()), strTitle), strError))
        return false;
    return tmp.Close(strError);
}

}  // namespace

bool CollectFiles(const fs::path& dir, std::vector<SourceFile>& files, std::string& strError)
{
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        return Fail(strError, PathToUtf8(dir) + ": not a folder");
    // The canonical root that IsInside compares against.
    fs::path root = fs::canonical(dir, ec);
    if (ec) return Fail(strError, PathToUtf8(dir) + ": " + ec.message());
    // Linked folders are followed, and the files reached through them are checked by IsInside
    // below.
    fs::recursive_directory_iterator it(dir, fs::directory_options::follow_directory_symlink, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        // Every link, to a file or to a folder, must resolve inside root.
        if (it->is_symlink(ec) && !IsInside(it->path(), root, ec))
            return Fail(strError, PathToUtf8(it->path()) + ": link to " +
                                      PathToUtf8(fs::read_symlink(it->path(), ec)) +
                                      (ec ? ", which does not exist" : ", outside the folder"));
        if (it->is_directory(ec)) continue;
        if (!it->is_regular_file(ec))
            return Fail(strError, PathToUtf8(it->path()) + ": not a regular file");
        // A file reached through a linked folder: that link was checked, but
        // a link further down may still lead out.
        if (!IsInside(it->path(), root, ec))
            return Fail(strError, PathToUtf8(it->path()) + ": lies outside the folder");
        SourceFile f;
        f.path = it->path();
        // A size error ends the loop, and the check after it reports ec.
        f.nSize = it->file_size(ec);
        if (ec) break;
        if (!IdentifyRegularFile(f.path, f.id))
            return Fail(strError, PathToUtf8(it->path()) + ": not a regular file");
        // Lexically: fs::relative would resolve a link to its target's name.
        fs::path rel = it->path().lexically_relative(dir);
        std::vector<std::u16string> parts;
        for (const fs::path& part : rel) parts.push_back(part.u16string());
        if (!CheckNames(f, parts, strError)) return false;
        // The last component is the file name; the others form strRelDir, each followed by "\":
        // a/b/c.txt gives "a\b\" and "c.txt".
        f.strName = parts.back();
        parts.pop_back();
        for (const std::u16string& part : parts) f.strRelDir += part + u"\\";
        // kMaxRelPath is 259, so 260 characters or more fail, as the message says.
        if (f.strRelDir.size() + f.strName.size() > kMaxRelPath)
            return Fail(strError, PathToUtf8(f.path) + ": relative path of 260 characters or more");
        files.push_back(std::move(f));
    }
    if (ec) return Fail(strError, PathToUtf8(dir) + ": " + ec.message());
    // Sorted by the full stored path in UTF-16 units, so the entry order does not depend on the
    // directory iterator.
    std::sort(files.begin(), files.end(), [](const SourceFile& a, const SourceFile& b) {
        return a.strRelDir + a.strName < b.strRelDir + b.strName;
    });
    // Windows compares names ignoring case: the second would overwrite the
    // first, or stand where the other needs a folder.
    EntryPathSet paths;
    for (const SourceFile& f : files) {
        int nOther = 0;
        // nOther is the index of the earlier file in the sorted list.
        if (!paths.Add(Kx(f.strRelDir), Kx(f.strName), &nOther))
            return Fail(strError, PathToUtf8(f.path) + ": same name as " + PathToUtf8(files[size_t(nOther)].path) +
                                      " on Windows, which ignores case");
    }
    return true;
}

bool HasTopLevel(const std::vector<SourceFile>& files, const std::u16string& name)
{
    for (const SourceFile& f : files)
        if (f.strRelDir.empty() && f.strName == name) return true;
    return false;
}

// Inserts the file where its top-level name sorts, keeping the order CollectFiles set. The
// comparison uses the bare name because the inserted file's strRelDir is empty.
void AddGenerated(std::vector<SourceFile>& files, const TempOutput& file, const std::u16string& name)
{
    SourceFile f;
    f.path = file.Path();
    f.strName = name;
    f.id = file.Identity();
    std::error_code ec;
    f.nSize = fs::file_size(f.path, ec);
    auto at = std::lower_bound(files.begin(), files.end(), name, [](const SourceFile& a, const std::u16string& n) {
        return a.strRelDir + a.strName < n;
    });
    files.insert(at, std::move(f));
}

bool TitleField(const std::u16string& strTitle, std::string& strField, std::string& strError)
{
    if (!TitleToGbk(strTitle, strField)) return Fail(strError, "title: a character has no GBK form");
    // The limit leaves the field's last byte for its NUL: at most 127 bytes of text.
    if (strField.size() > kTitleFieldSize - 1)
        return Fail(strError, "title: " + std::to_string(strField.size()) + " GBK bytes, at most 127 fit");
    // An embedded NUL would end the title early when it is read back.
    if (strField.find('\0') != std::string::npos) return Fail(strError, "title: contains NUL");
    // The product's name names the Start Menu folder, the shortcuts and the
    // uninstall key.
    std::u16string strName = strTitle.substr(0, strTitle.find(u';'));
    NameRule rule = CheckProductName(Kx(strName));
    if (rule != NAME_OK)
        return Fail(strError, "title '" + PathToUtf8(fs::path(strTitle)) + "': the product name (the text before the first \";\") cannot name a folder, a file and a registry key: " + NameRuleText(rule));
    return true;
}

std::string PathToUtf8(const fs::path& p)
{
    // u8string returns std::u8string in C++20, hence the copy into std::string.
    auto s = p.u8string();
    return std::string(s.begin(), s.end());
}

BuildStatus BuildPackage(const BuildOptions& opts, std::string& strError, bool* pbAddedUninstaller)
{
    // Cleared first, so a failure never reports an added uninstaller.
    if (pbAddedUninstaller) *pbAddedUninstaller = false;
    std::string strTitle;
    if (!TitleField(opts.strTitle, strTitle, strError)) return BUILD_FAILED;

    std::error_code ec;
    if (!fs::is_regular_file(opts.pathStub, ec))
        return Stop(strError, PathToUtf8(opts.pathStub) + ": stub not found");
    uint64_t nStubSize = fs::file_size(opts.pathStub, ec);
    if (ec) return Stop(strError, PathToUtf8(opts.pathStub) + ": " + ec.message());
    // The output's name becomes entry 0's name in the manifest, so it must survive the INI round
    // trip as well.
    if (!NameIsFaithful(opts.pathOut.filename().u16string()))
        return Stop(strError, PathToUtf8(opts.pathOut) + ": output name cannot be stored");

    std::vector<SourceFile> files;
    if (!CollectFiles(opts.pathDir, files, strError)) return BUILD_FAILED;
    // A folder without an uninstaller gets the generated one, made for
    // exactly these files; it exists only while the package is written.
    TempOutput tmpUninstaller;
    const std::u16string strUninstaller(u"" UNINSTALLER_NAME);
    // Only when missing programs are not allowed, an uninstaller stub is given and the folder has
    // no uninstaller at its top.
    bool bAdd = !opts.bAllowMissingPrograms && !opts.pathUninstallerStub.empty() && !HasTopLevel(files, strUninstaller);
    if (bAdd) {
        // The temporary is created from the output path. WriteUninstaller gets the collected files
        // before the generated file joins them.
        if (!tmpUninstaller.Create(opts.pathOut, "uninstall-tmp", strError) ||
            !WriteUninstaller(opts.pathUninstallerStub, strTitle, files, tmpUninstaller, strError))
            return BUILD_FAILED;
        AddGenerated(files, tmpUninstaller, strUninstaller);
    }
    std::u16string strMissing;
    // When both programs are missing, the loop leaves the last one, the uninstaller, in
    // strMissing, so BUILD_NO_UNINSTALLER is returned.
    if (!opts.bAllowMissingPrograms)
        for (const char16_t* name : {u"" MAIN_PROGRAM_NAME, u"" UNINSTALLER_NAME})
            if (!HasTopLevel(files, name)) strMissing = name;
    if (!strMissing.empty())
        return Stop(strError, PathToUtf8(opts.pathDir) + ": no " + PathToUtf8(fs::path(strMissing)) +
                                  " at the top (--allow-missing to build anyway)",
                    strMissing == strUninstaller ? BUILD_NO_UNINSTALLER : BUILD_FAILED);
    // The sizes before compression, stub and files together, must stay below 2 GiB.
    uint64_t nTotal = nStubSize;
    for (const SourceFile& f : files) nTotal += f.nSize;
    if (nTotal >= kLimit) return Stop(strError, PathToUtf8(opts.pathDir) + ": stub and files reach 2 GiB");
    TempOutput tmp;
    // The package goes to a temporary output and replaces the target only through Commit, after
    // every write has succeeded.
    if (!tmp.Create(opts.pathOut, "kxpack-tmp", strError) ||
        !WritePackage(opts, strTitle, nStubSize, files, tmp, strError) || !tmp.Commit(opts.pathOut, strError))
        return BUILD_FAILED;
    if (pbAddedUninstaller) *pbAddedUninstaller = bAdd;
    return BUILD_DONE;
}

}  // namespace kxpack
