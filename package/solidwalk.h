// The reader of the solid form (solidlayout.h). One decoder thread per
// stream decodes into the stream's dictionary, up to a dictionary ahead of
// the walk; the walk copies each file's bytes out of the dictionaries and
// hands them to the receiver in manifest order, 32 KB at a time as the
// chunked form's chunks, so writing, progress and pauses go as for that
// form while the streams decode side by side. Memory: one dictionary per
// stream, whatever the payload's size.
#pragma once

#include "kxini.h"
#include "packagerecord.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Whether the manifest has a [Solid] section: then no entry has a record.
bool IsSolidManifest(KxIniFile& ini);

enum SolidResult {
    SOLID_OK,
    SOLID_BAD_STREAMS,  // a stream count outside 1 to SOLID_MAX_STREAMS
    SOLID_BAD_SEGMENT,  // a segment length outside its bounds
    SOLID_BAD_FILTER,   // a filter named: this reader knows none
    SOLID_BAD_ENTRY,    // a negative filesourcelen, or 2 GiB or more in all
    SOLID_OUTSIDE,      // a stream not wholly inside the package
    SOLID_BAD_SIZE,     // a stream's Size differs from its share of the files' bytes
};

// The rule a result names, in English, for the log and kxpack.
const char* SolidResultText(SolidResult result);

class SolidWalk : public WalkFacts {
public:
    SolidWalk();
    // Stops the decoders and waits for them.
    ~SolidWalk();
    SolidWalk(const SolidWalk&) = delete;
    SolidWalk& operator=(const SolidWalk&) = delete;

    // Checks the [Solid] section against entries 1 to nCount - 1 and the
    // package, then starts the decoders. The package must stay open, and be
    // read by nobody else, until this walk is destroyed.
    SolidResult Open(PackageFile& package, KxIniFile& ini, int nCount);
    // The entry's filesourcelen bytes, the next in the files' sequence. A
    // stream that is damaged or decodes to more than its Size fails with
    // RECORD_INFLATE, one whose bytes end early with RECORD_SHORT_BLOCK, in
    // the walk of the file whose bytes it holds, before they are handed over.
    // Every stream's end is checked before the last bytes are handed over.
    RecordResult Walk(const PackageEntry& e, IChunkReceiver& receiver);
    // Waits for every stream's end and its check: what a walk over the last
    // bytes did, for a package whose files hold none.
    RecordResult Finish();

    size_t GetStreamCount() const { return m_streams.size(); }
    unsigned long long GetSegment() const { return m_nSegment; }

private:
    struct Stream;

    RecordResult Fill(unsigned char* pOut, size_t nLen);
    void Decode(Stream& s);
    RecordResult DecodeAll(Stream& s);
    RecordResult DecodeSegment(Stream& s, size_t nEnd);
    RecordResult CheckEnd(Stream& s);
    bool Refill(Stream& s);
    size_t SegmentLen(unsigned long long nSegment) const;

    PackageFile* m_pPackage = nullptr;
    std::mutex m_readLock;  // the package's position, shared by the decoders
    std::mutex m_lock;      // the streams' buffers and states
    std::condition_variable m_changed;
    std::atomic<bool> m_bAbort{false};
    std::vector<std::unique_ptr<Stream>> m_streams;
    std::vector<std::thread> m_threads;
    unsigned long long m_nTotal = 0;    // the files' bytes
    unsigned long long m_nSegment = 0;  // segment length
    unsigned long long m_nSegments = 0;
    unsigned long long m_nPos = 0;  // next byte of the sequence to hand over
    bool m_bFinished = false;
    std::vector<unsigned char> m_out;
};
