#include "compressor.h"

namespace kxpack {

bool Compressor::CompressBlock(const uint8_t* pData, size_t nLen, Bytes& block)
{
    block.clear();
    PutU32(block, uint32_t(nLen));
    block.resize(4 + Bound(nLen));
    // An empty source still yields a valid stream; only the pointer must be real.
    static const uint8_t kNothing = 0;
    size_t nStream = Deflate(nLen ? pData : &kNothing, nLen, block.data() + 4, block.size() - 4);
    if (nStream == 0) return false;
    block.resize(4 + nStream);
    return true;
}

bool CompressBlock(const uint8_t* pData, size_t nLen, Bytes& block)
{
    Compressor compressor;
    return compressor.CompressBlock(pData, nLen, block);
}

}  // namespace kxpack
