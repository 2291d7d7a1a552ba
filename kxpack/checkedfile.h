// The files kxpack itself opens: the temporaries it writes beside OUT and the
// source files it packs. No link or file that someone else put in the way
// redirects either: a temporary is a new file under a random name, created
// exclusively and never through a link; a source file is read only when the
// file opened is the one that was checked.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

namespace kxpack {

// A file as the system numbers it: device and file number (POSIX st_dev and
// st_ino; Windows the volume serial and the file index).
struct FileIdentity {
    uint64_t nDevice = 0;
    uint64_t nFile = 0;
    bool operator==(const FileIdentity& o) const { return nDevice == o.nDevice && nFile == o.nFile; }
};

// The identity of the regular file at path (links followed); false when the
// path names no regular file.
bool IdentifyRegularFile(const std::filesystem::path& path, FileIdentity& id);

// A source file open for reading.
class SourceReader {
public:
    SourceReader();
    ~SourceReader();
    SourceReader(const SourceReader&) = delete;
    SourceReader& operator=(const SourceReader&) = delete;

    // Opens path and refuses, with a message naming it, unless what opened
    // is the regular file of identity id.
    bool Open(const std::filesystem::path& path, const FileIdentity& id, std::string& strError);
    // Bytes read, 0 at the end, -1 on a failed read.
    long Read(void* p, size_t n);
    // All n bytes, or false (a file cut short, a failed read).
    bool ReadExactly(void* p, size_t n);
    bool Seek(uint64_t nPos);
    void Close();

private:
    intptr_t m_h;
};

// A new file beside OUT (OUT.TAG-<16 random hex digits>), created exclusively
// (an existing file or link at the name fails it), writable only by its
// owner, written through the handle that created it. Removed on destruction
// unless committed.
class TempOutput {
public:
    TempOutput();
    ~TempOutput();
    TempOutput(const TempOutput&) = delete;
    TempOutput& operator=(const TempOutput&) = delete;

    bool Create(const std::filesystem::path& out, const char* pszTag, std::string& strError);
    // Writes go to the file; the stream's state reports a failed write.
    std::ostream& Stream() { return *m_pStream; }
    const std::filesystem::path& Path() const { return m_path; }
    // The file's identity, for reading it back as a source file.
    const FileIdentity& Identity() const { return m_id; }
    // Flushes and closes the file; it stays until committed or destroyed.
    bool Close(std::string& strError);
    // Closes and renames the file over out.
    bool Commit(const std::filesystem::path& out, std::string& strError);

private:
    class Buffer;
    std::filesystem::path m_path;
    FileIdentity m_id;
    std::unique_ptr<Buffer> m_pBuffer;
    std::unique_ptr<std::ostream> m_pStream;
    bool m_bCreated = false;
};

// The platform's calls behind these classes (checkedfile_posix.cpp,
// checkedfile_win.cpp). A handle is a descriptor or a HANDLE; -1 is none.
namespace nativefile {
constexpr intptr_t kNone = -1;
// Exclusive create, no link followed, mode 0644 less the umask.
intptr_t CreateNew(const std::filesystem::path& path);
intptr_t OpenForReading(const std::filesystem::path& path);
bool Identify(intptr_t h, FileIdentity& id);  // false unless a regular file
long Read(intptr_t h, void* p, size_t n);
bool Seek(intptr_t h, uint64_t nPos);
bool WriteAll(intptr_t h, const void* p, size_t n);
bool Close(intptr_t h);
std::string LastError();
}  // namespace nativefile

}  // namespace kxpack
