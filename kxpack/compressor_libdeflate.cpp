// libdeflate levels, measured per 32 KB chunk on 100 MB of real PE32 DLLs:
// level 6 is the fastest whose blocks stay no larger than zlib level 9 makes
// them (level 5 came out 2 KB larger on that payload, within 0.01 %), at a
// sixth of zlib 9's time; level 12 is about 3.3 % smaller than zlib 9.
#include "compressor.h"

#include <libdeflate.h>

namespace kxpack {

namespace {

libdeflate_compressor* State(void* p)
{
    return static_cast<libdeflate_compressor*>(p);
}

}  // namespace

Compressor::Compressor(Effort effort) : m_nLevel(Level(effort)),
                                        m_pState(libdeflate_alloc_compressor(m_nLevel))
{
}

Compressor::~Compressor()
{
    libdeflate_free_compressor(State(m_pState));
}

const char* Compressor::LibraryName()
{
    return "libdeflate " LIBDEFLATE_VERSION_STRING;
}

int Compressor::Level(Effort effort)
{
    return effort == Effort::Best ? 12 : 6;
}

size_t Compressor::Bound(size_t nLen) const
{
    return m_pState ? libdeflate_zlib_compress_bound(State(m_pState), nLen) : 0;
}

size_t Compressor::Deflate(const uint8_t* pData, size_t nLen, uint8_t* pOut, size_t nCapacity)
{
    if (!m_pState) return 0;
    return libdeflate_zlib_compress(State(m_pState), pData, nLen, pOut, nCapacity);
}

}  // namespace kxpack
