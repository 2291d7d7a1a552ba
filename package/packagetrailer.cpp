/*
 * Writes lengths and trailers byte by byte, so the layout is the same whatever the host's byte
 * order.
 */
#include "packagetrailer.h"

void AppendLe32(std::vector<unsigned char>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back((unsigned char)(v >> (8 * i)));
}

void AppendTrailer(std::vector<unsigned char>& out, uint32_t nTextLen, uint32_t nBlockLen, const char* pTitle,
                   size_t nTitleLen, const char* pszMagic)
{
    size_t nStart = out.size();
    AppendLe32(out, nTextLen);
    AppendLe32(out, nBlockLen);
    if (nTitleLen > PACKAGE_TITLE_SIZE - 1) nTitleLen = PACKAGE_TITLE_SIZE - 1;
    out.insert(out.end(), pTitle, pTitle + nTitleLen);
    // Zero-fills from the title's end to the magic's place, 136 bytes after nStart: a 10-byte
    // title leaves 136 - 8 - 10 = 118 zeros.
    out.resize(nStart + PACKAGE_TRAILER_SIZE - PACKAGE_MAGIC_SIZE, 0);
    out.insert(out.end(), pszMagic, pszMagic + PACKAGE_MAGIC_SIZE);
}
