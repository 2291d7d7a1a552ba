/*
 * Encodes every file's bytes as several LZMA streams at once for the solid form. Sequence joins
 * the files end to end; that range is cut into segments of nSegment bytes dealt round-robin, so
 * stream k encodes segments k, k+nStreams, k+2·nStreams and so on. Each StreamEncoder runs on its
 * own thread, pulls its segments through the SDK's read callback and keeps its output in memory.
 * WriteSolidStreams polls their progress, then writes the streams in index order and records where
 * each landed, which SolidSection turns into manifest values.
 */
#include "solidwriter.h"

#include "solidlayout.h"

#include <LzmaEnc.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace kxpack {

namespace {

// The encoder's settings besides the dictionary: its best level, with the
// longest match it looks for raised from 64 to 128 bytes (smaller on this
// kind of payload at little cost in time).
const int kLevel = 9;
const int kFastBytes = 128;

// Adapters giving the SDK's allocator interface plain malloc and free; the one g_alloc is shared
// by every encoder thread.
void* Alloc(void*, size_t n)
{
    return malloc(n);
}

void Free(void*, void* p)
{
    free(p);
}

ISzAlloc g_alloc = {Alloc, Free};

// The files' bytes as one sequence, read at any offset.
class Sequence {
public:
    explicit Sequence(const std::vector<SourceFile>& files) : m_files(files)
    {
        uint64_t n = 0;
        for (const SourceFile& f : files) {
            m_starts.push_back(n);
            n += f.nSize;
        }
        m_nTotal = n;
    }

    uint64_t Total() const { return m_nTotal; }

    // Callers keep nAt + nLen within Total(); a read reaching past the last file would find
    // nothing to copy and never finish.
    bool Read(uint64_t nAt, uint8_t* pOut, size_t nLen, std::string& strError)
    {
        while (nLen > 0) {
            // The last file starting at or before nAt: empty files share
            // their start with the next, which is then the one taken.
            size_t i = size_t(std::upper_bound(m_starts.begin(), m_starts.end(), nAt) - m_starts.begin()) - 1;
            const SourceFile& f = m_files[i];
            uint64_t nIn = nAt - m_starts[i];
            if (i != m_nOpen) {
                // Cleared before opening so that a failed Open is never taken for the file still
                // being open on the next call.
                m_nOpen = size_t(-1);
                if (!m_in.Open(f.path, f.id, strError)) return false;
                m_nOpen = i;
            }
            size_t n = size_t(std::min<uint64_t>(nLen, f.nSize - nIn));
            // Each piece seeks to its offset, since consecutive calls can land anywhere in the
            // file.
            if (!m_in.Seek(nIn) || !m_in.ReadExactly(pOut, n)) return Fail(strError, PathToUtf8(f.path) + ": file changed while it was read");
            pOut += n;
            nLen -= n;
            nAt += n;
        }
        return true;
    }

private:
    static bool Fail(std::string& strError, const std::string& msg)
    {
        strError = msg;
        return false;
    }

    const std::vector<SourceFile>& m_files;
    std::vector<uint64_t> m_starts;
    uint64_t m_nTotal = 0;
    SourceReader m_in;
    size_t m_nOpen = size_t(-1);
};

// One stream's encoder input: the stream's segments in turn, read from the
// sequence and filtered; and its output, kept in memory.
class StreamEncoder {
public:
    // Each encoder builds its own Sequence, so every thread reads through its own file handle.
    // settings.nSegment must already be nonzero; WriteSolidStreams sets it first.
    StreamEncoder(const std::vector<SourceFile>& files, const SolidSettings& settings, unsigned nIndex)
        : m_sequence(files),
          m_settings(settings),
          m_nNext(nIndex)
    {
        m_in.vt.Read = &StreamEncoder::ReadIn;
        m_out.vt.Write = &StreamEncoder::WriteOut;
        m_progress.vt.Progress = &StreamEncoder::OnProgress;
        // Ceiling division: 2.5 MB total with 1 MB segments gives 3 segments, so with two streams
        // stream 0 holds segments 0 and 2 (1.5 MB) and stream 1 holds segment 1 (1 MB).
        uint64_t nSegments = (m_sequence.Total() + settings.nSegment - 1) / settings.nSegment;
        for (uint64_t j = nIndex; j < nSegments; j += settings.nStreams) m_nSize += SegmentLen(j);
    }

    uint64_t Size() const { return m_nSize; }
    uint64_t Done() const { return m_nDone; }
    const Bytes& Output() const { return m_bytes; }
    const std::string& Error() const { return m_strError; }

    bool Run()
    {
        CLzmaEncHandle enc = LzmaEnc_Create(&g_alloc);
        if (!enc) return Fail("compressor: out of memory");
        CLzmaEncProps props;
        LzmaEncProps_Init(&props);
        props.level = kLevel;
        props.dictSize = m_settings.nDictionary;
        // A smaller stream gets a dictionary no larger than itself: the
        // installer allocates what the properties say.
        props.reduceSize = uint32_t(std::max<uint64_t>(std::min<uint64_t>(m_nSize, 0xFFFFFFFFu), 1));
        props.fb = kFastBytes;
        // The parallelism comes from running one encoder per stream, so each encoder itself stays
        // single-threaded.
        props.numThreads = 1;
        uint8_t head[LZMA_PROPS_SIZE];
        SizeT nHead = sizeof(head);
        SRes res = LzmaEnc_SetProps(enc, &props);
        if (res == SZ_OK) res = LzmaEnc_WriteProperties(enc, head, &nHead);
        if (res == SZ_OK) {
            // The output starts with the LZMA properties header; the uncompressed size is not
            // written here but goes into the manifest from Size().
            m_bytes.assign(head, head + nHead);
            res = LzmaEnc_Encode(enc, &m_out.vt, &m_in.vt, &m_progress.vt, &g_alloc, &g_alloc);
        }
        LzmaEnc_Destroy(enc, &g_alloc, &g_alloc);
        // A read failure has already set m_strError through Sequence::Read, and that message
        // naming the file is kept in place of the generic one.
        if (res != SZ_OK && m_strError.empty()) m_strError = res == SZ_ERROR_MEM ? "compressor: out of memory" : "compressor failed";
        return m_strError.empty();
    }

private:
    // The SDK's interfaces are structs of function pointers; each is the
    // first member of a holder that leads back to this encoder.
    struct InStream {
        ISeqInStream vt;
        StreamEncoder* pThis;
    };
    struct OutStream {
        ISeqOutStream vt;
        StreamEncoder* pThis;
    };
    struct ProgressSink {
        ICompressProgress vt;
        StreamEncoder* pThis;
    };

    // The last segment is short: with 2.5 MB total and 1 MB segments, segment 2 is 0.5 MB.
    size_t SegmentLen(uint64_t j) const
    {
        return size_t(std::min<uint64_t>(m_settings.nSegment, m_sequence.Total() - j * m_settings.nSegment));
    }

    bool Fail(const std::string& msg)
    {
        if (m_strError.empty()) m_strError = msg;
        return false;
    }

    static SRes ReadIn(void* p, void* pBuf, size_t* pnSize)
    {
        StreamEncoder& self = *reinterpret_cast<InStream*>(p)->pThis;
        // A new segment is loaded only once the current one is fully handed out; a reply of zero
        // bytes tells the encoder that the stream has ended.
        if (self.m_nAt == self.m_segment.size()) {
            uint64_t j = self.m_nNext;
            if (j * self.m_settings.nSegment >= self.m_sequence.Total()) {
                *pnSize = 0;
                return SZ_OK;
            }
            self.m_segment.resize(self.SegmentLen(j));
            if (!self.m_sequence.Read(j * self.m_settings.nSegment, self.m_segment.data(), self.m_segment.size(),
                                      self.m_strError))
                return SZ_ERROR_READ;
            self.m_nAt = 0;
            self.m_nNext += self.m_settings.nStreams;
        }
        size_t n = std::min(*pnSize, self.m_segment.size() - self.m_nAt);
        memcpy(pBuf, self.m_segment.data() + self.m_nAt, n);
        self.m_nAt += n;
        *pnSize = n;
        return SZ_OK;
    }

    // Output only grows in memory, so every byte is reported as written.
    static size_t WriteOut(void* p, const void* pBuf, size_t nSize)
    {
        StreamEncoder& self = *reinterpret_cast<OutStream*>(p)->pThis;
        const uint8_t* pBytes = static_cast<const uint8_t*>(pBuf);
        self.m_bytes.insert(self.m_bytes.end(), pBytes, pBytes + nSize);
        return nSize;
    }

    static SRes OnProgress(void* p, UInt64 nIn, UInt64)
    {
        // The count of input bytes consumed is stored in an atomic, because the polling thread in
        // WriteSolidStreams reads it while the encoder runs.
        reinterpret_cast<ProgressSink*>(p)->pThis->m_nDone = nIn;
        return SZ_OK;
    }

    Sequence m_sequence;
    // A reference to the caller's settings, which must outlive the encoder.
    const SolidSettings& m_settings;
    uint64_t m_nNext;  // the next segment of this stream
    uint64_t m_nSize = 0;
    Bytes m_segment;
    size_t m_nAt = 0;
    Bytes m_bytes;
    std::atomic<uint64_t> m_nDone{0};
    std::string m_strError;
    // These holders point back at this object, so an encoder must not move; WriteSolidStreams
    // keeps each one behind a unique_ptr.
    InStream m_in = {{nullptr}, this};
    OutStream m_out = {{nullptr}, this};
    ProgressSink m_progress = {{nullptr}, this};
};

}  // namespace

bool WriteSolidStreams(std::ostream& out, uint64_t& nPos, const std::vector<SourceFile>& files,
                       SolidSettings& settings, const std::function<void(uint64_t, uint64_t)>& onProgress,
                       std::vector<SolidStream>& streams, std::string& strError)
{
    // What every reader accepts (solidlayout.h).
    if (settings.nStreams < 1 || settings.nStreams > SOLID_MAX_STREAMS ||
        (settings.nSegment != 0 && settings.nSegment < SOLID_MIN_SEGMENT) || settings.nDictionary > SOLID_MAX_DICTIONARY) {
        strError = "solid: settings no reader accepts";
        return false;
    }
    Sequence sequence(files);
    // nSegment is written back through the reference so SolidSection records the value actually
    // used. Example: 100,000,000 bytes in 2 streams gives 50,000,000 per segment, one per stream,
    // unless that is below SOLID_MIN_SEGMENT.
    if (settings.nSegment == 0)
        settings.nSegment = uint32_t(std::max<uint64_t>(SOLID_MIN_SEGMENT, (sequence.Total() + settings.nStreams - 1) / settings.nStreams));
    std::vector<std::unique_ptr<StreamEncoder>> encoders;
    uint64_t nTotal = 0;
    for (unsigned k = 0; k < settings.nStreams; ++k) {
        encoders.emplace_back(new StreamEncoder(files, settings, k));
        nTotal += encoders.back()->Size();
    }
    std::atomic<unsigned> nRunning{settings.nStreams};
    std::vector<std::thread> threads;
    for (std::unique_ptr<StreamEncoder>& e : encoders)
        threads.emplace_back([&e, &nRunning] {
            e->Run();
            --nRunning;
        });
    // Polls every 200 ms while any thread is still running; the sum is clamped so progress never
    // reports more than nTotal.
    while (nRunning > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        uint64_t nDone = 0;
        for (const std::unique_ptr<StreamEncoder>& e : encoders) nDone += e->Done();
        if (onProgress) onProgress(std::min(nDone, nTotal), nTotal);
    }
    for (std::thread& t : threads) t.join();
    streams.clear();
    // Streams are checked and written in index order, so the first error by index is reported, and
    // earlier streams may already be in out by then.
    for (const std::unique_ptr<StreamEncoder>& e : encoders) {
        if (!e->Error().empty()) {
            strError = e->Error();
            return false;
        }
        SolidStream s;
        // nPos is the absolute offset in the output and advances past each stream, giving the
        // positions the manifest records.
        s.nPos = nPos;
        s.nLen = e->Output().size();
        s.nSize = e->Size();
        out.write(reinterpret_cast<const char*>(e->Output().data()), std::streamsize(s.nLen));
        if (!out) {
            strError = "write failed";
            return false;
        }
        nPos += s.nLen;
        streams.push_back(s);
    }
    if (onProgress) onProgress(nTotal, nTotal);
    return true;
}

bool SolidManifestBlock(const Bytes& text, Bytes& block)
{
    // Room for zlib's worst case is reserved first, then the block is shrunk to what compress2
    // reported; the block is the text's length in four bytes followed by the compressed text.
    uLongf nLen = compressBound(uLong(text.size()));
    block.clear();
    PutU32(block, uint32_t(text.size()));
    block.resize(4 + nLen);
    if (compress2(block.data() + 4, &nLen, text.data(), uLong(text.size()), Z_BEST_COMPRESSION) != Z_OK) return false;
    block.resize(4 + nLen);
    return true;
}

ManifestSection SolidSection(const SolidSettings& settings, const std::vector<SolidStream>& streams)
{
    ManifestSection section;
    section.strName = SOLID_SECTION;
    section.values.emplace_back(SOLID_KEY_STREAMS, std::to_string(streams.size()));
    section.values.emplace_back(SOLID_KEY_SEGMENT, std::to_string(settings.nSegment));
    for (size_t k = 0; k < streams.size(); ++k) {
        // Each stream gets three values keyed by its index: position, compressed length and
        // uncompressed size.
        std::string key = SOLID_KEY_STREAM + std::to_string(k);
        section.values.emplace_back(key + SOLID_KEY_POS, std::to_string(streams[k].nPos));
        section.values.emplace_back(key + SOLID_KEY_LEN, std::to_string(streams[k].nLen));
        section.values.emplace_back(key + SOLID_KEY_SIZE, std::to_string(streams[k].nSize));
    }
    return section;
}

}  // namespace kxpack
