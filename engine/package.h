// The package appended behind the installer program, reading side.
//
// Layout, from the end of the file: a 144-byte trailer {inflated manifest
// length, manifest block length, 128-byte title field, 8 magic bytes}; before
// it the manifest block {inflated length, zlib stream of the UTF-16LE
// "fileinfo.ini"}; before that, from the end of the stub on, one record per
// file {chunk count, then per chunk: source length (2 bytes), block length
// (2 bytes), block {inflated length, zlib stream}}. All little-endian.
#pragma once

#include "kxfile.h"
#include "kxtypes.h"

#include <vector>

enum {
    PACKAGE_TRAILER_SIZE = 144,
    PACKAGE_TITLE_SIZE = 128,
    PACKAGE_TITLE_FROM_END = 136,  // the title field starts 136 bytes before the end
    PACKAGE_CHUNK_SIZE = 32768,    // output capacity for one chunk
    PACKAGE_BLOCK_BUFFER = 65536,  // input buffer: a block length is 16 bits
    PACKAGE_CHUNK_HEAD = 4,
    // Smallest chunk: its head and a block of a length field and a stream byte.
    PACKAGE_MIN_CHUNK = PACKAGE_CHUNK_HEAD + 5,
    // Deflate never inflates by more than 1032:1, so a longer manifest text
    // cannot come out of the block.
    PACKAGE_MAX_INFLATE_RATIO = 1032,
};

// Inflates one block {stored length, zlib stream}. With no output or a
// capacity of 0 it only returns the stored length. Otherwise it returns the
// stored length when the stream inflates to exactly that many bytes, else 0.
// *pnCapacity receives the inflated length when zlib succeeded.
unsigned long UncompressBlock(const unsigned char* pBlock, unsigned long nBlockLen,
                              unsigned char* pOut, unsigned long* pnCapacity);

// The installer's own executable file, or another package, opened for reading.
// Every read of a number yields 0 unless all its bytes arrive, so a cut
// package fails on the checks that follow instead of on garbage.
class PackageFile {
public:
    bool Open(const KXCHAR* pszPath);
    void Close();
    DWORD GetSize() const { return m_nSize; }
    void Seek(DWORD nPos);
    DWORD ReadU32();
    WORD ReadU16();
    int Read(void* pBuffer, int nLen);

private:
    KxFileEx m_file;
    DWORD m_nSize = 0;
};

enum ManifestResult {
    MANIFEST_OK,
    MANIFEST_NO_BLOCK,     // nZiplen <= 4, also a file that could not be opened
    MANIFEST_BEYOND_FILE,  // nZiplen larger than what precedes the trailer
    MANIFEST_TOO_LONG,     // iIniFileLen beyond what nZiplen bytes can inflate to
    MANIFEST_BAD_LENGTH,   // the stream does not inflate to exactly iIniFileLen
};

// Reads the trailer and inflates the manifest into text (iIniFileLen bytes).
ManifestResult ReadManifest(PackageFile& package, std::vector<unsigned char>& text);

// The 128 bytes of the trailer's title field (zero when the file is too short).
void ReadTitleField(PackageFile& package, char* pTitle);
