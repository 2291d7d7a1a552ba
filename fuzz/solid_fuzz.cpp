// The solid form's reader over streams of arbitrary bytes: the input's first
// bytes choose the layout (stream count, segment length, the files' lengths,
// where each stream's bytes end, a size put wrong), the rest are the
// streams. A package of that layout is written to a memory file and read by
// the reader the installer uses, every entry walked as the job walks it:
// layout checks, the LZMA decoders, their dictionaries as output buffers,
// the end checks and the threads' hand-over.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "packagetrailer.h"
#include "scratchfolder.h"
#include "solidlayout.h"
#include "solidwalk.h"

namespace {

// Drops each chunk, aborting only when one is null, empty or longer than PACKAGE_CHUNK_SIZE;
// IsStopped answering false lets the walk run to its end.
class Discard : public IChunkReceiver {
public:
    bool IsStopped() override { return false; }
    bool OnChunk(const unsigned char* pData, int nLen) override
    {
        if (!pData || nLen <= 0 || nLen > PACKAGE_CHUNK_SIZE) abort();
        return true;
    }
};

struct Input {
    const uint8_t* p;
    size_t n;
    // Reads up to nBytes little-endian bytes and consumes them; past the input's end the missing
    // bytes read as zero, so a short input still gives a full layout. E.g. 34 12 with Take(2) is
    // 0x1234.
    unsigned Take(unsigned nBytes)
    {
        unsigned v = 0;
        for (unsigned i = 0; i < nBytes && n > 0; ++i, ++p, --n) v |= unsigned(*p) << (8 * i);
        return v;
    }
};

void Line(std::u16string& text, const std::string& line)
{
    for (char c : line) text += char16_t(uint8_t(c));
    text += u"\r\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ScratchFolder scratch("kxsolid-fuzz");
    static const std::string path = (scratch.Path() / "setup.exe").string();
    Input in = {data, size};
    unsigned nStreams = 1 + in.Take(1) % 3;
    unsigned nSegment = SOLID_MIN_SEGMENT + in.Take(2) * 16;
    unsigned nFiles = 1 + in.Take(1) % 4;
    std::vector<unsigned> lens;
    for (unsigned i = 0; i < nFiles; ++i) lens.push_back(in.Take(3) % (1u << 20));
    std::vector<unsigned> cuts;
    for (unsigned k = 0; k < nStreams; ++k) cuts.push_back(in.Take(2));
    unsigned nWrongSize = in.Take(1);

    const size_t kStub = 16;
    std::vector<unsigned char> file(kStub, 'M');
    size_t nLeft = in.n;
    std::vector<size_t> pos, len;
    for (unsigned k = 0; k < nStreams; ++k) {
        // Every stream but the last takes cuts[k]*16 bytes of what is left, or all of it; the last
        // takes the rest. E.g. 100 bytes left, two streams, cut 3: 48 and 52.
        size_t n = k + 1 == nStreams ? nLeft : std::min(nLeft, size_t(cuts[k]) * 16);
        pos.push_back(file.size());
        len.push_back(n);
        file.insert(file.end(), in.p, in.p + n);
        in.p += n;
        nLeft -= n;
    }
    unsigned long long nTotal = 0;
    for (unsigned l : lens) nTotal += l;
    unsigned long long nSegments = (nTotal + nSegment - 1) / nSegment;
    std::u16string text = u"\xFEFF";
    Line(text, "[FileCount]");
    Line(text, "Count=" + std::to_string(nFiles + 1));
    for (unsigned i = 0; i <= nFiles; ++i) {
        Line(text, "[FileInfo" + std::to_string(i) + "]");
        Line(text, "index=" + std::to_string(i));
        // Entry 0 stands for the 16 'M' bytes at position 0; the others get filepos -1 and their
        // lengths from lens.
        Line(text, "filepos=" + std::to_string(i ? -1 : 0));
        Line(text, "filesourcelen=" + std::to_string(i ? lens[i - 1] : kStub));
        Line(text, "filename=f" + std::to_string(i));
    }
    Line(text, "[" SOLID_SECTION "]");
    Line(text, SOLID_KEY_STREAMS "=" + std::to_string(nStreams));
    Line(text, SOLID_KEY_SEGMENT "=" + std::to_string(nSegment));
    for (unsigned k = 0; k < nStreams; ++k) {
        unsigned long long nSize = 0;
        // Stream k's expected size sums segments k, k+nStreams and so on, the last segment
        // possibly short. E.g. a total of 2.5 segments over two streams: stream 0 gets 1.5
        // segments, stream 1 gets one.
        for (unsigned long long j = k; j < nSegments; j += nStreams)
            nSize += std::min<unsigned long long>(nSegment, nTotal - j * nSegment);
        // Selector s spoils a size only when s % 8 is 1 to nStreams: stream s%8-1 gets s/8 more,
        // e.g. s=17 adds 2 to stream 0; any s below 8 adds nothing.
        if (nWrongSize % 8 == k + 1) nSize += nWrongSize / 8;
        std::string key = SOLID_KEY_STREAM + std::to_string(k);
        Line(text, key + SOLID_KEY_POS "=" + std::to_string(pos[k]));
        Line(text, key + SOLID_KEY_LEN "=" + std::to_string(len[k]));
        Line(text, key + SOLID_KEY_SIZE "=" + std::to_string(nSize));
    }
    std::vector<unsigned char> bytes;
    for (char16_t c : text) {
        bytes.push_back(uint8_t(c));
        bytes.push_back(uint8_t(c >> 8));
    }
    // The block is the unpacked length as four little-endian bytes, then the zlib data; those four
    // bytes are left free and filled in after compressing.
    std::vector<unsigned char> block(4 + compressBound(uLong(bytes.size())));
    uLongf nBlock = uLongf(block.size() - 4);
    if (compress(block.data() + 4, &nBlock, bytes.data(), uLong(bytes.size())) != Z_OK) abort();
    block.resize(4 + nBlock);
    std::vector<unsigned char> stored;
    AppendLe32(stored, uint32_t(bytes.size()));
    std::copy(stored.begin(), stored.end(), block.begin());
    file.insert(file.end(), block.begin(), block.end());
    AppendTrailer(file, uint32_t(bytes.size()), uint32_t(block.size()), "T", 1, PACKAGE_MAGIC);

    FILE* f = fopen(path.c_str(), "wb");
    if (!f) abort();
    fwrite(file.data(), 1, file.size(), f);
    fclose(f);

    std::u16string wide(path.begin(), path.end());
    PackageFile package;
    // Opening, reading the manifest and the solid check all work on what the harness wrote itself,
    // so their failure aborts; only the walk may reject the fuzzed layout, which ends the input
    // quietly.
    if (!package.Open(reinterpret_cast<const KXCHAR*>(wide.c_str()))) abort();
    std::vector<unsigned char> manifest;
    if (ReadManifest(package, manifest) != MANIFEST_OK) abort();
    KxIniFile ini;
    ini.LoadFromBuffer(manifest.data(), int(manifest.size()));
    if (!IsSolidManifest(ini)) abort();
    SolidWalk walk;
    if (walk.Open(package, ini, ini.GetFileCount()) != SOLID_OK) return 0;
    Discard discard;
    // Entry 0, the stub, is skipped; after each record reads back, the length the walk computed
    // must equal the manifest's.
    for (int i = 1; i < ini.GetFileCount(); ++i) {
        PackageEntry e;
        ReadPackageEntry(ini, i, e);
        RecordResult result = walk.Walk(e, discard);
        if (result != RECORD_OK) return 0;
        if (walk.GetCalcSrcLen() != e.nSourceLen) abort();
    }
    if (walk.Finish() != RECORD_OK) return 0;
    return 0;
}
