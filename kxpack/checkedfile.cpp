/*
 * Implements SourceReader and TempOutput over the nativefile calls. SourceReader reopens a source
 * and accepts it only if its device and file number match the identity taken when it was checked.
 * TempOutput::Create makes an exclusive file beside OUT under up to 16 random names and writes
 * through a Buffer streambuf holding that handle; Close flushes and closes, Commit renames the
 * file over OUT, and the destructor removes any file not committed.
 */
#include "checkedfile.h"

#include "kxrandom.h"

#include <streambuf>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace kxpack {

namespace {

// How often a fresh random name is tried when one is taken.
constexpr int kNameAttempts = 16;
// 64 KiB: bytes reach the file when the buffer fills, on flush and on Close.
constexpr size_t kBufferSize = 1 << 16;

// The bytes are copied so this builds whether u8string returns std::string or std::u8string.
std::string Utf8(const fs::path& p)
{
    auto s = p.u8string();
    return std::string(s.begin(), s.end());
}

}  // namespace

// The stream's buffer: every byte goes through the handle that created the file.
class TempOutput::Buffer : public std::streambuf {
public:
    explicit Buffer(intptr_t h) : m_h(h), m_buf(kBufferSize) { setp(m_buf.data(), m_buf.data() + m_buf.size()); }
    intptr_t Handle() const { return m_h; }
    // Called once the handle is closed, so any later Drain fails instead of writing to a closed
    // handle.
    void Forget() { m_h = nativefile::kNone; }

protected:
    // Called when the put area is full: it drains the buffer, then stores c at the start of the
    // emptied area. Returning eof marks the stream bad.
    int_type overflow(int_type c) override
    {
        if (!Drain()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return Drain() ? 0 : -1; }

private:
    // The put area is reset before the write, so buffered bytes are dropped even when the write
    // fails. With no handle it fails even when nothing is buffered, so sync after Forget returns
    // -1.
    bool Drain()
    {
        size_t n = size_t(pptr() - pbase());
        setp(m_buf.data(), m_buf.data() + m_buf.size());
        return m_h != nativefile::kNone && (n == 0 || nativefile::WriteAll(m_h, m_buf.data(), n));
    }

    intptr_t m_h;
    std::vector<char> m_buf;
};

bool IdentifyRegularFile(const fs::path& path, FileIdentity& id)
{
    intptr_t h = nativefile::OpenForReading(path);
    if (h == nativefile::kNone) return false;
    bool bOk = nativefile::Identify(h, id);
    nativefile::Close(h);
    return bOk;
}

SourceReader::SourceReader() : m_h(nativefile::kNone) {}

SourceReader::~SourceReader()
{
    Close();
}

// The identity check after opening refuses a path that was replaced between the check and this
// open; on a mismatch the handle is closed and m_h is none again.
bool SourceReader::Open(const fs::path& path, const FileIdentity& id, std::string& strError)
{
    Close();
    m_h = nativefile::OpenForReading(path);
    if (m_h == nativefile::kNone) {
        strError = Utf8(path) + ": cannot open for reading: " + nativefile::LastError();
        return false;
    }
    FileIdentity now;
    if (!nativefile::Identify(m_h, now) || !(now == id)) {
        Close();
        strError = Utf8(path) + ": no longer the file that was checked (replaced, or a link swapped in)";
        return false;
    }
    return true;
}

long SourceReader::Read(void* p, size_t n)
{
    return nativefile::Read(m_h, p, n);
}

// Example: for n = 100, a read of 60 and then one of 40 succeeds; a 0 (end of file) or -1 before
// that returns false.
bool SourceReader::ReadExactly(void* p, size_t n)
{
    unsigned char* pb = static_cast<unsigned char*>(p);
    while (n > 0) {
        long nRead = Read(pb, n);
        if (nRead <= 0) return false;
        pb += nRead;
        n -= size_t(nRead);
    }
    return true;
}

bool SourceReader::Seek(uint64_t nPos)
{
    return nativefile::Seek(m_h, nPos);
}

void SourceReader::Close()
{
    if (m_h != nativefile::kNone) nativefile::Close(m_h);
    m_h = nativefile::kNone;
}

TempOutput::TempOutput() = default;

// The handle is closed before the file is removed; errors from both steps are ignored.
TempOutput::~TempOutput()
{
    std::string strIgnored;
    Close(strIgnored);
    std::error_code ec;
    if (m_bCreated) fs::remove(m_path, ec);
}

// The loop stops at the first handle or after kNameAttempts names; a failed KxRandomHex16 ends it
// early. Example: out "a.exe" with tag "uninstall-tmp" gives "a.exe.uninstall-tmp-" plus 16 hex
// digits (szRandom holds 16 digits and the terminator).
bool TempOutput::Create(const fs::path& out, const char* pszTag, std::string& strError)
{
    intptr_t h = nativefile::kNone;
    for (int i = 0; i < kNameAttempts && h == nativefile::kNone; ++i) {
        char szRandom[17];
        if (!KxRandomHex16(szRandom)) break;
        m_path = out;
        m_path += std::string(".") + pszTag + "-" + szRandom;
        h = nativefile::CreateNew(m_path);
    }
    if (h == nativefile::kNone) {
        strError = Utf8(m_path) + ": cannot create: " + nativefile::LastError();
        return false;
    }
    // Set only after the file exists, so the destructor removes only a file this object created.
    // The result of Identify is not checked; m_id stays zero if it fails.
    m_bCreated = true;
    nativefile::Identify(h, m_id);
    m_pBuffer.reset(new Buffer(h));
    m_pStream.reset(new std::ostream(m_pBuffer.get()));
    return true;
}

// A second Close, or one after Create failed, returns the stream's state without closing again;
// with no stream it is false. flush calls sync, which drains the buffer before the handle closes.
bool TempOutput::Close(std::string& strError)
{
    if (!m_pBuffer || m_pBuffer->Handle() == nativefile::kNone) return m_pStream && m_pStream->good();
    m_pStream->flush();
    bool bClosed = nativefile::Close(m_pBuffer->Handle());
    m_pBuffer->Forget();
    if (!bClosed || !*m_pStream) {
        strError = Utf8(m_path) + ": write failed";
        return false;
    }
    return true;
}

// m_bCreated is cleared only after the rename succeeds; if rename fails the temporary stays and
// the destructor removes it.
bool TempOutput::Commit(const fs::path& out, std::string& strError)
{
    if (!Close(strError)) return false;
    std::error_code ec;
    fs::rename(m_path, out, ec);
    if (ec) {
        strError = Utf8(out) + ": cannot replace: " + ec.message();
        return false;
    }
    m_bCreated = false;
    return true;
}

}  // namespace kxpack
