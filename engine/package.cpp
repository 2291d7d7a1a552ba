/*
 * Reads the package appended behind the installer. PackageFile wraps the opened file with absolute
 * seeks and little-endian number reads. ReadManifest uses the trailer's two lengths to find and
 * inflate the manifest block, ReadTitleField copies the trailer's title field, and UncompressBlock
 * inflates one chunk's block. GetSize stays 0 until Open succeeds, which makes both trailer
 * readers stop early. ReadManifest checks each length from the trailer against the file size
 * before it seeks or allocates.
 */
#include "package.h"

#include <zlib.h>

#include <string.h>

unsigned long UncompressBlock(const unsigned char* pBlock, unsigned long nBlockLen,
                              unsigned char* pOut, unsigned long* pnCapacity)
{
    // Fewer than 4 bytes cannot hold the stored length, so the result is 0.
    if (nBlockLen < 4) return 0;
    unsigned long nStored = static_cast<unsigned long>(pBlock[0]) |
                            static_cast<unsigned long>(pBlock[1]) << 8 |
                            static_cast<unsigned long>(pBlock[2]) << 16 |
                            static_cast<unsigned long>(pBlock[3]) << 24;
    // Size query: with no output buffer the caller only learns the stored length.
    if (!pOut || !pnCapacity || *pnCapacity == 0) return nStored;
    uLongf nDest = *pnCapacity;
    int rc = uncompress(pOut, &nDest, pBlock + 4, uLong(nBlockLen - 4));
    if (rc != Z_OK) return 0;
    *pnCapacity = nDest;
    // A stream that inflates but to a different length is rejected. For example, stored 100 and
    // inflated 98 returns 0, even though *pnCapacity already holds 98.
    return nDest == nStored ? nStored : 0;
}

bool PackageFile::Open(const KXCHAR* pszPath)
{
    m_nSize = 0;
    if (!m_file.Open(pszPath, KxFileEx::accessRead)) return false;
    m_nSize = GetFileSize(m_file.GetHandle(), nullptr);
    // An unknown size counts as 0, so the trailer readers reject the file even though Open reports
    // success.
    if (m_nSize == INVALID_FILE_SIZE) m_nSize = 0;
    return true;
}

void PackageFile::Close()
{
    m_file.Close();
}

void PackageFile::Seek(DWORD nPos)
{
    SetFilePointer(m_file.GetHandle(), LONG(nPos), nullptr, FILE_BEGIN);
}

int PackageFile::Read(void* pBuffer, int nLen)
{
    return m_file.Read(pBuffer, nLen);
}

DWORD PackageFile::ReadU32()
{
    unsigned char b[4] = {0, 0, 0, 0};
    // A short read gives 0 rather than a partly filled number.
    if (Read(b, 4) != 4) return 0;
    return DWORD(b[0]) | DWORD(b[1]) << 8 | DWORD(b[2]) << 16 | DWORD(b[3]) << 24;
}

WORD PackageFile::ReadU16()
{
    unsigned char b[2] = {0, 0};
    if (Read(b, 2) != 2) return 0;
    return WORD(b[0] | b[1] << 8);
}

ManifestResult ReadManifest(PackageFile& package, std::vector<unsigned char>& text)
{
    text.clear();
    DWORD nSize = package.GetSize();
    DWORD iIniFileLen = 0;
    DWORD nZiplen = 0;
    // A file shorter than the trailer has none: a seek before its start would
    // leave the position at 0 and read the stub's first bytes instead.
    if (nSize >= PACKAGE_TRAILER_SIZE) {
        package.Seek(nSize - PACKAGE_TRAILER_SIZE);
        iIniFileLen = package.ReadU32();
        nZiplen = package.ReadU32();
    }
    // A stream needs more than the 4-byte stored length. A file too short for a trailer lands here
    // as well, since both lengths stay 0.
    if (nZiplen <= sizeof(DWORD)) return MANIFEST_NO_BLOCK;
    // Checked before anything is allocated: the lengths come from the file.
    if (nZiplen > nSize - PACKAGE_TRAILER_SIZE) return MANIFEST_BEYOND_FILE;
    // The 0x7FFFFFFF bound keeps iIniFileLen + 1 and the int conversions from overflowing. The
    // ratio test rejects text deflate could not produce: with nZiplen 1000, the 996 stream bytes
    // allow at most 997 * 1032 - 1 = 1,028,903 bytes.
    if (iIniFileLen >= 0x7FFFFFFFu ||
        iIniFileLen / PACKAGE_MAX_INFLATE_RATIO > nZiplen - sizeof(DWORD))
        return MANIFEST_TOO_LONG;
    package.Seek(nSize - nZiplen - PACKAGE_TRAILER_SIZE);
    std::vector<unsigned char> block(nZiplen, 0);
    package.Read(block.data(), int(nZiplen));
    // One byte beyond the expected length, which leaves room even when iIniFileLen is 0. The text
    // is trimmed back to iIniFileLen on success.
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

void ReadTitleField(PackageFile& package, char* pTitle)
{
    memset(pTitle, 0, PACKAGE_TITLE_SIZE);
    // Same guard as in ReadManifest: a file shorter than the trailer leaves the field zeroed.
    if (package.GetSize() < PACKAGE_TRAILER_SIZE) return;
    package.Seek(package.GetSize() - PACKAGE_TITLE_FROM_END);
    // A short read zeroes the whole field again, so callers never see a partial title.
    if (package.Read(pTitle, PACKAGE_TITLE_SIZE) != PACKAGE_TITLE_SIZE)
        memset(pTitle, 0, PACKAGE_TITLE_SIZE);
}
