#include "versioninfo.h"

namespace {

unsigned Word(const unsigned char* p)
{
    return unsigned(p[0]) | unsigned(p[1]) << 8;
}

unsigned Dword(const unsigned char* p)
{
    return Word(p) | Word(p + 2) << 16;
}

// The block's layout: three WORDs (length, value length, type), the key
// "VS_VERSION_INFO" in UTF-16 with its terminator, padding to 4 bytes, then
// the fixed part, which starts with its signature.
const char kKey[] = "VS_VERSION_INFO";
const size_t kFixedOffset = 40;
const size_t kFixedSize = 52;
const unsigned kFixedSignature = 0xFEEF04BD;
const size_t kProductVersionOffset = 16;  // within the fixed part: the MS, then the LS DWORD

}  // namespace

KxStringW VersionFromResource(const unsigned char* pData, size_t nSize)
{
    if (!pData || nSize < kFixedOffset + kFixedSize) return KxStringW();
    if (Word(pData) < kFixedOffset + kFixedSize || Word(pData) > nSize || Word(pData + 2) < kFixedSize)
        return KxStringW();
    for (size_t i = 0; i < sizeof(kKey); ++i)
        if (Word(pData + 6 + 2 * i) != unsigned(static_cast<unsigned char>(kKey[i]))) return KxStringW();
    const unsigned char* pFixed = pData + kFixedOffset;
    if (Dword(pFixed) != kFixedSignature) return KxStringW();
    unsigned nMs = Dword(pFixed + kProductVersionOffset), nLs = Dword(pFixed + kProductVersionOffset + 4);
    const unsigned parts[4] = {nMs >> 16, nMs & 0xFFFF, nLs >> 16, nLs & 0xFFFF};
    KxStringW str;
    for (int i = 0; i < 4; ++i) {
        if (i) str += KXT('.');
        str.AppendInt(int(parts[i]));
    }
    return str;
}
