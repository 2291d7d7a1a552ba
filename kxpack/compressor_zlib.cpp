// zlib for the Windows kxpack.exe: level 9 at either effort, the smallest
// blocks zlib makes.
#include "compressor.h"

#include <zlib.h>

namespace kxpack {

Compressor::Compressor(Effort effort) : m_nLevel(Level(effort)),
                                        m_pState(nullptr)
{
}

Compressor::~Compressor() {}

const char* Compressor::LibraryName()
{
    return "zlib " ZLIB_VERSION;
}

int Compressor::Level(Effort)
{
    return Z_BEST_COMPRESSION;
}

size_t Compressor::Bound(size_t nLen) const
{
    return compressBound(uLong(nLen));
}

size_t Compressor::Deflate(const uint8_t* pData, size_t nLen, uint8_t* pOut, size_t nCapacity)
{
    uLongf nOut = uLongf(nCapacity);
    if (compress2(pOut, &nOut, pData, uLong(nLen), m_nLevel) != Z_OK) return 0;
    return nOut;
}

}  // namespace kxpack
