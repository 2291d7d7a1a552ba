#include "package.h"

#include <zlib.h>

unsigned long UncompressBlock(const unsigned char* pBlock, unsigned long nBlockLen,
                              unsigned char* pOut, unsigned long* pnCapacity)
{
    if (nBlockLen < 4) return 0;
    unsigned long nStored = static_cast<unsigned long>(pBlock[0]) |
                            static_cast<unsigned long>(pBlock[1]) << 8 |
                            static_cast<unsigned long>(pBlock[2]) << 16 |
                            static_cast<unsigned long>(pBlock[3]) << 24;
    if (!pOut || !pnCapacity || *pnCapacity == 0) return nStored;
    uLongf nDest = *pnCapacity;
    int rc = uncompress(pOut, &nDest, pBlock + 4, uLong(nBlockLen - 4));
    if (rc != Z_OK) return 0;
    *pnCapacity = nDest;
    return nDest == nStored ? nStored : 0;
}

ManifestResult ReadManifest(PackageFile& package, std::vector<unsigned char>& text, DWORD* pnBlockAt)
{
    text.clear();
    DWORD nEnd = package.GetEnd();
    DWORD iIniFileLen = 0;
    DWORD nZiplen = 0;
    // A package shorter than the trailer has none: a seek before its start would
    // leave the position at 0 and read the stub's first bytes instead.
    if (nEnd >= PACKAGE_TRAILER_SIZE) {
        package.Seek(nEnd - PACKAGE_TRAILER_SIZE);
        iIniFileLen = package.ReadU32();
        nZiplen = package.ReadU32();
    }
    if (nZiplen <= sizeof(DWORD)) return MANIFEST_NO_BLOCK;
    // Checked before anything is allocated: the lengths come from the file.
    if (nZiplen > nEnd - PACKAGE_TRAILER_SIZE) return MANIFEST_BEYOND_FILE;
    if (iIniFileLen >= 0x7FFFFFFFu ||
        iIniFileLen / PACKAGE_MAX_INFLATE_RATIO > nZiplen - sizeof(DWORD))
        return MANIFEST_TOO_LONG;
    package.Seek(nEnd - nZiplen - PACKAGE_TRAILER_SIZE);
    if (pnBlockAt) *pnBlockAt = nEnd - nZiplen - PACKAGE_TRAILER_SIZE;
    std::vector<unsigned char> block(nZiplen, 0);
    package.Read(block.data(), int(nZiplen));
    text.assign(size_t(iIniFileLen) + 1, 0);
    uLongf nUnziplen = iIniFileLen + 1;
    // Newer zlib reports the bytes produced even when the stream fails, so the
    // result code is checked too: the text must inflate completely.
    int rc = uncompress(text.data(), &nUnziplen, block.data() + 4, uLong(nZiplen - 4));
    if (rc != Z_OK || nUnziplen != iIniFileLen) {
        text.clear();
        return MANIFEST_BAD_LENGTH;
    }
    text.resize(iIniFileLen);
    return MANIFEST_OK;
}
