/*
 * Reads the solid form. Open checks the [Solid] section against the entries' lengths and the
 * package's end, then starts one Decode thread per stream. Walk then takes each entry's bytes in
 * order through Fill, which waits on m_changed until the stream holding the next piece has decoded
 * past it, and copies the piece out of that stream's dictionary. The decoders and the walk share
 * each Stream's nReady, nTaken, nResult and bDone under m_lock, and a decoder runs at most one
 * dictionary ahead of nTaken. Finish waits for every stream's end check; the destructor sets
 * m_bAbort and joins the threads.
 */
#include "solidwalk.h"

#include "solidlayout.h"

#include <LzmaDec.h>

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <new>

namespace {

// Each stream reads the package into its own buffer of this size.
const size_t kInputBuffer = 65536;
// The decoder tells the walk of its progress every so many bytes.
const unsigned long long kDecodeStep = 256 * 1024;
// The walk's result for a decoder that could not get its memory: the job
// turns it into its exception report.
const int kOutOfMemory = -1;

void* Alloc(void*, size_t n)
{
    return malloc(n);
}

void Free(void*, void* p)
{
    free(p);
}

// LzmaDec_Allocate and LzmaDec_Free both use this allocator, so a dictionary is freed by the
// allocator that made it.
ISzAlloc g_alloc = {Alloc, Free};

KxStringW Wide(const char* psz)
{
    KxStringW str;
    str += psz;
    return str;
}

// With k 2 and Pos, the key is Stream2Pos.
KxStringW StreamKey(int k, const char* pszWhat)
{
    KxStringW key = Wide(SOLID_KEY_STREAM);
    key.AppendInt(k);
    key += pszWhat;
    return key;
}

// The [Solid] section's keys, widened once.
struct SolidKeys {
    KxStringW strSection = Wide(SOLID_SECTION);
    KxStringW strStreams = Wide(SOLID_KEY_STREAMS);
    KxStringW strSegment = Wide(SOLID_KEY_SEGMENT);
    KxStringW strFilter = Wide(SOLID_KEY_FILTER);
};

}  // namespace

// One decoder's state: its place in the package, its input buffer, its LZMA decoder and
// dictionary, and its progress shared with the walk.
struct SolidWalk::Stream {
    int nIndex = 0;
    DWORD nPos = 0;   // where its next bytes are in the package
    DWORD nLeft = 0;  // its bytes not read yet
    // The stream's decoded length, summed in Open from its segments.
    unsigned long long nSize = 0;
    CLzmaDec dec;
    // Tells the destructor whether LzmaDec_Free has anything to free.
    bool bAllocated = false;
    std::vector<unsigned char> in;
    // The unread input runs from nInPos to nInLen.
    size_t nInPos = 0;
    size_t nInLen = 0;
    // Bytes of the stream decoded, and handed over by the walk: the decoder
    // stays at most a dictionary ahead, so it never overwrites bytes the
    // walk has not taken.
    unsigned long long nReady = 0;
    unsigned long long nTaken = 0;
    int nResult = RECORD_OK;  // a RecordResult, or kOutOfMemory
    // Set together with nResult when Decode ends, under m_lock.
    bool bDone = false;
};

bool IsSolidManifest(KxIniFile& ini)
{
    SolidKeys keys;
    KxStringW value;
    // Only whether the Streams key is found decides, not its value.
    return ini.GetString(keys.strSection, keys.strStreams, KXT(""), value);
}

const char* SolidResultText(SolidResult result)
{
    switch (result) {
    case SOLID_OK: return "solid streams right";
    case SOLID_BAD_STREAMS: return "solid: stream count outside 1 to 8";
    case SOLID_BAD_SEGMENT: return "solid: segment length below 64 KB";
    case SOLID_BAD_FILTER: return "solid: unknown filter";
    case SOLID_BAD_ENTRY: return "solid: a file length below 0, or 2 GiB in all";
    case SOLID_OUTSIDE: return "solid: a stream outside the package";
    case SOLID_BAD_SIZE: return "solid: a stream's size differs from the files' lengths";
    }
    // Reached only for a value outside the enumeration.
    return "solid: ?";
}

SolidWalk::SolidWalk() : m_out(PACKAGE_CHUNK_SIZE, 0)
{
}

SolidWalk::~SolidWalk()
{
    {
        // m_bAbort is set under the lock and every waiter is woken, so each decoder leaves its
        // wait and can be joined. The dictionaries are freed only after the threads have stopped.
        std::lock_guard<std::mutex> lock(m_lock);
        m_bAbort = true;
    }
    m_changed.notify_all();
    for (std::thread& t : m_threads) t.join();
    for (std::unique_ptr<Stream>& s : m_streams)
        if (s->bAllocated) LzmaDec_Free(&s->dec, &g_alloc);
}

size_t SolidWalk::SegmentLen(unsigned long long nSegment) const
{
    // Every segment has m_nSegment bytes except the last, which holds the rest: with 200000 bytes
    // in 65536-byte segments, segment 3 holds 3392. nSegment must be below m_nSegments, or the
    // subtraction wraps.
    return size_t(std::min(m_nSegment, m_nTotal - nSegment * m_nSegment));
}

SolidResult SolidWalk::Open(PackageFile& package, KxIniFile& ini, int nCount)
{
    m_pPackage = &package;
    SolidKeys keys;
    const KxStringW& strSection = keys.strSection;
    int nStreams = ini.GetInt(strSection, keys.strStreams);
    if (nStreams < 1 || nStreams > SOLID_MAX_STREAMS) return SOLID_BAD_STREAMS;
    int nSegment = ini.GetInt(strSection, keys.strSegment);
    if (nSegment < SOLID_MIN_SEGMENT) return SOLID_BAD_SEGMENT;
    m_nSegment = unsigned(nSegment);
    KxStringW strFilter;
    ini.GetString(strSection, keys.strFilter, KXT(""), strFilter);
    if (!strFilter.IsEmpty()) return SOLID_BAD_FILTER;
    // Entries start at 1, and the sum of their lengths is the sequence's length.
    for (int i = 1; i < nCount; ++i) {
        KxStringW strEntry(KXT("FileInfo"));
        strEntry.AppendInt(i);
        int nLen = ini.GetInt(strEntry, KXT("filesourcelen"));
        if (nLen < 0) return SOLID_BAD_ENTRY;
        m_nTotal += unsigned(nLen);
    }
    // Staying below 2 GiB keeps each stream's size within the int it is compared with below.
    if (m_nTotal >= 0x80000000ull) return SOLID_BAD_ENTRY;
    // Rounded up: 200000 bytes in 65536-byte segments make 4 segments.
    m_nSegments = (m_nTotal + m_nSegment - 1) / m_nSegment;
    // Streams must lie before the trailer; a package shorter than the trailer leaves no room, so
    // every stream fails.
    DWORD nRoom = package.GetEnd() >= PACKAGE_TRAILER_SIZE ? package.GetEnd() - PACKAGE_TRAILER_SIZE : 0;
    for (int k = 0; k < nStreams; ++k) {
        std::unique_ptr<Stream> s(new Stream);
        s->nIndex = k;
        int nPos = ini.GetInt(strSection, StreamKey(k, SOLID_KEY_POS));
        int nLen = ini.GetInt(strSection, StreamKey(k, SOLID_KEY_LEN));
        // nLen is compared with the room left after nPos, so no sum can overflow.
        if (nPos < 0 || nLen < SOLID_PROPS_SIZE || DWORD(nPos) > nRoom || DWORD(nLen) > nRoom - DWORD(nPos))
            return SOLID_OUTSIDE;
        s->nPos = DWORD(nPos);
        s->nLeft = DWORD(nLen);
        // Stream k takes segments k, k + n, k + 2n and so on: with 4 segments and 2 streams,
        // stream 0 holds segments 0 and 2.
        for (unsigned long long j = unsigned(k); j < m_nSegments; j += unsigned(nStreams)) s->nSize += SegmentLen(j);
        if (ini.GetInt(strSection, StreamKey(k, SOLID_KEY_SIZE)) != int(s->nSize)) return SOLID_BAD_SIZE;
        m_streams.push_back(std::move(s));
    }
    // Threads start only after every stream has passed its checks, so an early return leaves no
    // thread to join. Each Stream is heap-held, so its address stays fixed for its thread.
    for (std::unique_ptr<Stream>& s : m_streams) m_threads.emplace_back(&SolidWalk::Decode, this, std::ref(*s));
    return SOLID_OK;
}

RecordResult SolidWalk::Walk(const PackageEntry& e, IChunkReceiver& receiver)
{
    ResetFacts();
    // A negative filesourcelen walks no chunks and then fails the length check.
    unsigned long long nLeft = e.nSourceLen > 0 ? unsigned(e.nSourceLen) : 0;
    // The bytes go out in 32 KB chunks, as in the chunked form: 70000 bytes make three chunks, of
    // 32768, 32768 and 4464 bytes.
    m_nChunks = DWORD((nLeft + PACKAGE_CHUNK_SIZE - 1) / PACKAGE_CHUNK_SIZE);
    for (m_nChunk = 0; m_nChunk < m_nChunks; ++m_nChunk) {
        if (receiver.IsStopped()) break;
        size_t nLen = size_t(std::min<unsigned long long>(PACKAGE_CHUNK_SIZE, nLeft));
        m_nSrcLen = WORD(nLen);
        RecordResult result = Fill(m_out.data(), nLen);
        // The file holding the sequence's last byte waits for every stream's end check before that
        // chunk goes to the receiver.
        if (result == RECORD_OK && m_nPos == m_nTotal) result = Finish();
        if (result != RECORD_OK) return result;
        if (!receiver.OnChunk(m_out.data(), int(nLen))) return RECORD_ENDED;
        m_nCalcSrclen += (long long)nLen;
        nLeft -= nLen;
    }
    // Files without bytes: the streams' ends are checked all the same.
    if (m_nPos == m_nTotal && m_nChunks == 0) {
        RecordResult result = Finish();
        if (result != RECORD_OK) return result;
    }
    return m_nCalcSrclen == e.nSourceLen ? RECORD_OK : RECORD_BAD_LENGTH;
}

// The next nLen bytes of the sequence, one piece of a file, copied from the
// streams' dictionaries.
RecordResult SolidWalk::Fill(unsigned char* pOut, size_t nLen)
{
    // Counts the bytes copied for this piece, for the messages.
    m_nUnziplen = 0;
    while (nLen > 0) {
        unsigned long long j = m_nPos / m_nSegment;
        // The sequence's position falls in segment j, which stream j mod the count holds.
        Stream& s = *m_streams[size_t(j % m_streams.size())];
        size_t nAt = size_t(m_nPos - j * m_nSegment);
        size_t nPart = std::min(nLen, SegmentLen(j) - nAt);
        // Where the part lies in its stream.
        unsigned long long q = j / m_streams.size() * m_nSegment + nAt;
        for (size_t nCopied = 0; nCopied < nPart;) {
            std::unique_lock<std::mutex> lock(m_lock);
            m_changed.wait(lock, [&] { return s.nReady > q || s.bDone; });
            // The stream ended before q. Its own result is returned, or RECORD_INFLATE if it
            // reports none, and an allocation failure is rethrown in this thread.
            if (s.nReady <= q) {
                if (s.nResult == kOutOfMemory) throw std::bad_alloc();
                return s.nResult != RECORD_OK ? RecordResult(s.nResult) : RECORD_INFLATE;
            }
            unsigned long long nReady = s.nReady;
            // The copy runs without the lock: the decoder does not overwrite bytes from nTaken on
            // until nTaken moves.
            lock.unlock();
            // Up to the dictionary's end, where it wraps.
            size_t nRing = size_t(q % s.dec.dicBufSize);
            size_t n = size_t(std::min<unsigned long long>({nPart - nCopied, nReady - q, s.dec.dicBufSize - nRing}));
            memcpy(pOut + nCopied, s.dec.dic + nRing, n);
            nCopied += n;
            q += n;
            m_nUnziplen += n;
            lock.lock();
            // Moving nTaken frees room in the dictionary, and the notify wakes a decoder waiting
            // for it.
            s.nTaken = q;
            lock.unlock();
            m_changed.notify_all();
        }
        pOut += nPart;
        nLen -= nPart;
        m_nPos += nPart;
    }
    return RECORD_OK;
}

RecordResult SolidWalk::Finish()
{
    // Runs only once, whether called from the walk over the last byte or afterwards.
    if (m_bFinished) return RECORD_OK;
    m_bFinished = true;
    std::unique_lock<std::mutex> lock(m_lock);
    for (std::unique_ptr<Stream>& s : m_streams) {
        // Streams are checked in order, and the first failing one decides the result.
        m_changed.wait(lock, [&] { return s->bDone; });
        if (s->nResult == kOutOfMemory) throw std::bad_alloc();
        if (s->nResult != RECORD_OK) return RecordResult(s->nResult);
    }
    return RECORD_OK;
}

void SolidWalk::Decode(Stream& s)
{
    int nResult;
    try {
        // The result, with an allocation failure as kOutOfMemory, is posted with bDone, so a walk
        // waiting on this stream wakes.
        nResult = DecodeAll(s);
    } catch (const std::bad_alloc&) {
        nResult = kOutOfMemory;
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        s.nResult = nResult;
        s.bDone = true;
    }
    m_changed.notify_all();
}

RecordResult SolidWalk::DecodeAll(Stream& s)
{
    s.in.resize(kInputBuffer);
    // The first read must hold at least the 5 property bytes.
    if (!Refill(s) || s.nInLen < SOLID_PROPS_SIZE) return RECORD_SHORT_BLOCK;
    const unsigned char* props = s.in.data();
    s.nInPos = SOLID_PROPS_SIZE;
    // The dictionary is the one allocation the package sizes: bounded here.
    CLzmaProps p;
    // The properties are decoded first, so that a dictionary above 32 MB is refused before any
    // allocation.
    if (LzmaProps_Decode(&p, props, SOLID_PROPS_SIZE) != SZ_OK || p.dicSize > SOLID_MAX_DICTIONARY)
        return RECORD_INFLATE;
    LzmaDec_Construct(&s.dec);
    SRes res = LzmaDec_Allocate(&s.dec, props, SOLID_PROPS_SIZE, &g_alloc);
    if (res == SZ_ERROR_MEM) throw std::bad_alloc();
    if (res != SZ_OK) return RECORD_INFLATE;
    s.bAllocated = true;
    LzmaDec_Init(&s.dec);
    unsigned long long nDictionary = s.dec.dicBufSize;
    unsigned long long nDone = 0;
    while (nDone < s.nSize) {
        unsigned long long nRoom;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            // Waits while the decoder is a whole dictionary ahead of what the walk took: with a 1
            // MB dictionary and 3 MB taken, it may decode up to 4 MB.
            m_changed.wait(lock, [&] { return nDone < s.nTaken + nDictionary || m_bAbort; });
            if (m_bAbort) return RECORD_ENDED;
            nRoom = s.nTaken + nDictionary - nDone;
        }
        // In steps, so that the walk can follow; never past the
        // dictionary's end, where it wraps.
        if (s.dec.dicPos == s.dec.dicBufSize) s.dec.dicPos = 0;
        // Each bound is above 0 here, so every step decodes at least one byte.
        size_t nStep = size_t(std::min<unsigned long long>({nRoom, s.nSize - nDone, kDecodeStep,
                                                            s.dec.dicBufSize - s.dec.dicPos}));
        RecordResult result = DecodeSegment(s, s.dec.dicPos + nStep);
        nDone += nStep;
        // The stream's end before its last bytes go out.
        if (result == RECORD_OK && nDone == s.nSize) result = CheckEnd(s);
        if (result != RECORD_OK) return result;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            // nReady is published only after the step, and after the end check for the last step.
            s.nReady = nDone;
        }
        m_changed.notify_all();
    }
    // A stream of no bytes never enters the loop, and its end is still checked.
    return s.nSize == 0 ? CheckEnd(s) : RECORD_OK;
}

bool SolidWalk::Refill(Stream& s)
{
    // false here means the stream's bytes have run out, and callers report that as
    // RECORD_SHORT_BLOCK.
    if (s.nLeft == 0) return false;
    int nWant = int(std::min<DWORD>(s.nLeft, DWORD(s.in.size())));
    int nRead;
    {
        // Seek and Read happen under one lock, since another decoder's seek between them would
        // move this read.
        std::lock_guard<std::mutex> lock(m_readLock);
        m_pPackage->Seek(s.nPos);
        nRead = m_pPackage->Read(s.in.data(), nWant);
    }
    if (nRead != nWant) return false;
    s.nPos += DWORD(nRead);
    s.nLeft -= DWORD(nRead);
    s.nInPos = 0;
    s.nInLen = size_t(nRead);
    return true;
}

// Decodes into the dictionary up to nEnd.
RecordResult SolidWalk::DecodeSegment(Stream& s, size_t nEnd)
{
    while (s.dec.dicPos < nEnd) {
        if (s.nInPos == s.nInLen) {
            // Checked before each read, so an aborted decoder stops before reading more.
            if (m_bAbort) return RECORD_ENDED;
            if (!Refill(s)) return RECORD_SHORT_BLOCK;
        }
        SizeT nBefore = s.dec.dicPos;
        SizeT nIn = s.nInLen - s.nInPos;
        ELzmaStatus status;
        SRes res = LzmaDec_DecodeToDic(&s.dec, nEnd, s.in.data() + s.nInPos, &nIn, LZMA_FINISH_ANY, &status);
        s.nInPos += nIn;
        // The streams carry no end mark: one met within is damage.
        if (res != SZ_OK || status == LZMA_STATUS_FINISHED_WITH_MARK) return RECORD_INFLATE;
        // The decoder produced nothing and took nothing without asking for input, so it cannot go
        // on; that is treated as damage.
        if (s.dec.dicPos == nBefore && nIn == 0 && status != LZMA_STATUS_NEEDS_MORE_INPUT) return RECORD_INFLATE;
    }
    return RECORD_OK;
}

// A stream without end mark ends where its range coder's code is 0 at its
// Size, with all its bytes taken; a stream with more to decode has not.
RecordResult SolidWalk::CheckEnd(Stream& s)
{
    for (;;) {
        SizeT nIn = s.nInLen - s.nInPos;
        ELzmaStatus status;
        // Decoding no further bytes with LZMA_FINISH_END asks the decoder whether the stream may
        // end here.
        SRes res = LzmaDec_DecodeToDic(&s.dec, s.dec.dicPos, s.in.data() + s.nInPos, &nIn, LZMA_FINISH_END, &status);
        s.nInPos += nIn;
        if (res == SZ_OK && status == LZMA_STATUS_NEEDS_MORE_INPUT) {
            if (!Refill(s)) return RECORD_SHORT_BLOCK;
            continue;
        }
        if (res != SZ_OK || status != LZMA_STATUS_MAYBE_FINISHED_WITHOUT_MARK) return RECORD_INFLATE;
        // Beyond the coder's end, no input may remain, neither in the buffer nor in the package.
        return s.nInPos == s.nInLen && s.nLeft == 0 ? RECORD_OK : RECORD_INFLATE;
    }
}
