// Test helpers shared by the engine and kxpack tests: packages built in
// process from a description, damaged on purpose, and installed through the
// real job on its worker thread.
#pragma once

#include "compressor.h"
#include "installation.h"
#include "kxstring.h"
#include "packagerecord.h"
#include "packformat.h"
#include "packwriter.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kxtest {

namespace fs = std::filesystem;
typedef std::vector<uint8_t> Bytes;

// A fresh folder under the system's temporary folder, removed afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const fs::path& Path() const { return m_path; }
    fs::path operator/(const std::string& name) const { return m_path / fs::u8path(name); }

private:
    fs::path m_path;
};

Bytes ReadBytes(const fs::path& p);
void WriteBytes(const fs::path& p, const Bytes& b);
Bytes Pattern(size_t n, uint32_t seed);  // compressible but not trivial
std::u16string U16(const KXCHAR* p);
std::u16string U16(const std::string& utf8);
// Text in the ANSI code page (GBK here and in the Wine prefix), as the log holds it.
std::string Ansi(const std::u16string& s);

// A path as the engine takes it: "\"-separated on every platform (the Linux
// file layer turns "\" into "/"), in the ANSI code page.
std::string EngineDir(const fs::path& p);

// The names in a folder (relative paths of everything below it when
// recursive), sorted.
std::vector<std::u16string> Listing(const fs::path& dir, bool bRecursive = false);

// Files by relative path ("language/zh.dll"), written under a folder.
typedef std::map<std::string, Bytes> FileSet;
void WriteFiles(const fs::path& dir, const FileSet& files);
// The package the damage tests start from: entry 1 a.bin (2 chunks),
// 2 sub\b.bin (3 chunks), 3 z.bin (2 chunks).
FileSet ThreeFiles();
// Message nId of the table, language 0, as the log begins its line with it.
std::u16string Msg(int nId);

// The solid form in the tests: segments and dictionary at their smallest,
// so that small files span segments and both streams.
extern const kxpack::SolidSettings kTestSolid;

// Builds OUT from the files with the package writer; the stub is a small fixed
// byte string unless one is given; the solid form with these settings when
// given. Fails the current test on a refusal.
fs::path BuildPackage(const TempDir& tmp, const FileSet& files, const std::u16string& title = u"KxTest",
                      const Bytes& stub = Bytes(), const kxpack::SolidSettings* pSolid = nullptr);

// Overwrites the package's title field with the ANSI bytes (kxpack refuses
// titles whose product name is unsafe).
void SetTitleField(const fs::path& pkg, const std::string& ansi);

// The package's pieces, for damaging it.
struct Layout {
    uint32_t nSize = 0;
    uint32_t iIniFileLen = 0;
    uint32_t nZiplen = 0;
    std::u16string strManifest;  // without byte-order mark
};
Layout ReadLayout(const Bytes& package);
// Offset of chunk k's head in the record of entry i.
size_t ChunkOffset(const Bytes& package, int nEntry, int nChunk);
// Replaces the manifest by the text (UTF-16LE with mark) and fixes the trailer;
// iIniFileLen gets nLenDelta added.
void ReplaceManifest(Bytes& package, const std::u16string& text, int nLenDelta = 0);
void EditManifest(Bytes& package, const std::function<void(std::u16string&)>& edit);
void PutU32At(Bytes& b, size_t off, uint32_t v);
uint32_t U32At(const Bytes& b, size_t off);  // 0 past the end
void PutU16At(Bytes& b, size_t off, uint16_t v);
// Replaces the value of key in section [FileInfo<i>].
void SetManifestValue(std::u16string& text, int nEntry, const std::string& key, const std::u16string& value);

// A small PE image for a stub: headers in 0x200 bytes and one section of
// 0x200 bytes, followed by nOverlay bytes that are no part of the image.
Bytes PeStub(bool bPlus, size_t nOverlay = 0);

// A version resource block as a resource compiler lays it out: file version
// 9.9.9.9, the product version's two DWORDs given, an empty child area.
Bytes VersionBlock(uint32_t nProductMs, uint32_t nProductLs);
// PeStub with a resource directory in its section holding that block as
// RT_VERSION, id 1, language 0x804.
Bytes PeWithVersion(bool bPlus, uint32_t nProductMs, uint32_t nProductLs);
// Where PeWithVersion's resource directory starts in the file, and where
// its data entry and block lie (offsets in the file).
const size_t kPeResourceAt = 0x210;
const size_t kPeVersionDataEntryAt = kPeResourceAt + 0x48;
const size_t kPeVersionBlockAt = kPeResourceAt + 0x58;

// A manifest entry naming relativepath + filename, the rest zero.
PackageEntry Entry(const char16_t* pszDir, const char16_t* pszName);
const size_t kPeOptionalAt = 0x40 + 4 + 20;
// Where PeStub's security directory entry (file offset, size) lies.
size_t SecurityEntryAt(bool bPlus);
void SetSecurity(Bytes& file, bool bPlus, uint32_t nOffset, uint32_t nSize);
// Signs as a signer lays it out: zeros up to a multiple of 8, then one
// 8-aligned WIN_CERTIFICATE record per signature (bytes that stand in for
// PKCS#7), the security directory pointing at them.
void SignLikeASigner(Bytes& file, bool bPlus, int nSignatures = 1);

struct Report {
    int nCode = 0;
    int nTotal = 0;
    int nAmount = 0;
    std::u16string strText;
};

struct RunResult {
    std::vector<Report> reports;
    std::u16string strInstallDir;  // the job's m_strInstallDir
    bool bFinished = false;        // a final report arrived within the time limit
    const Report& Final() const { return reports.back(); }
};

// SetInstallDir(dir in ANSI), the package path, the product name from its
// title field (as start-up takes it), StartThread, wait for the final report
// (bounded) and for the thread to end.
RunResult RunInstall(const fs::path& package, const fs::path& dir);

// The log's bytes and its lines without timestamps (raw lines kept whole).
std::string ReadLog(const fs::path& dir);
// True when the line starts with a "YYYY-MM-DD hh:mm:ss:mmm" timestamp.
bool HasTimestamp(const std::string& line);
std::vector<std::string> LogLines(const fs::path& dir);  // split at CR LF, timestamps cut

// The lines a failed run's rollback writes after its failure line, as
// LogLines gives them: the count of removed files and folders, each restored
// path, the closing line. None when the run had changed nothing.
std::vector<std::string> RollbackLines(int nFiles, int nFolders, const std::vector<std::u16string>& restored);
bool IsRollbackLine(const std::string& line);
// LogLines without the rollback's lines: the failure line stays the last.
std::vector<std::string> FailureLines(const fs::path& dir);
// Every file and folder under dir ("sub/" for a folder, "sub/b.bin"), sorted.
std::vector<std::string> FolderContents(const fs::path& dir);

// Whatever a test holds while a run goes on (an open file, a limit); let go
// when the last copy goes.
typedef std::shared_ptr<void> Hold;
#ifndef _WIN32
// A full disk for this process: no file grows past nBytes (the write fails
// with EFBIG, which the file layer reports as ERROR_DISK_FULL).
Hold LimitFileSize(unsigned long nBytes);
#endif

}  // namespace kxtest
