// The zlib streams (RFC 1950) of the package's blocks. The installer inflates
// every block with zlib's uncompress, so any compressor that writes plain zlib
// streams will do: the native kxpack uses libdeflate, faster and tighter than
// zlib at the same size; the Windows kxpack.exe keeps zlib, since libdeflate
// is not packaged for mingw.
#pragma once

#include "packformat.h"

#include <cstddef>
#include <cstdint>

namespace kxpack {

enum class Effort {
    Default,  // fast, blocks no larger than zlib level 9 makes them
    Best,     // smallest blocks, for release builds
};

// One compressor per thread: it keeps its working memory between blocks.
class Compressor {
public:
    explicit Compressor(Effort effort = Effort::Default);
    ~Compressor();
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    // block = the inflated length (4 bytes) and the zlib stream of the data.
    // False only when memory runs out.
    bool CompressBlock(const uint8_t* pData, size_t nLen, Bytes& block);

    // "libdeflate 1.14" or "zlib 1.2.13", and the level of an effort.
    static const char* LibraryName();
    static int Level(Effort effort);

private:
    // The library's part: an upper bound of the stream's length, and the
    // stream itself (0 when it does not fit or memory runs out).
    size_t Bound(size_t nLen) const;
    size_t Deflate(const uint8_t* pData, size_t nLen, uint8_t* pOut, size_t nCapacity);

    int m_nLevel;
    void* m_pState;
};

// One block with a compressor of its own, at the default effort.
bool CompressBlock(const uint8_t* pData, size_t nLen, Bytes& block);

}  // namespace kxpack
