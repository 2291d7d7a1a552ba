// The package's trailer and manifest, and the blocks it is made of: the
// reading side of packagelayout.h.
#pragma once

#include "packagefile.h"
#include "packagelayout.h"

#include <vector>

// Inflates one block {stored length, zlib stream}. With no output or a
// capacity of 0 it only returns the stored length. Otherwise it returns the
// stored length when the stream inflates to exactly that many bytes, else 0.
// *pnCapacity receives the inflated length when zlib succeeded.
unsigned long UncompressBlock(const unsigned char* pBlock, unsigned long nBlockLen,
                              unsigned char* pOut, unsigned long* pnCapacity);

enum ManifestResult {
    MANIFEST_OK,
    MANIFEST_NO_BLOCK,     // nZiplen <= 4, also a file that could not be opened
    MANIFEST_BEYOND_FILE,  // nZiplen larger than what precedes the trailer
    MANIFEST_TOO_LONG,     // iIniFileLen beyond what nZiplen bytes can inflate to
    MANIFEST_BAD_LENGTH,   // the stream does not inflate to exactly iIniFileLen
};

// Reads the trailer and inflates the manifest into text (iIniFileLen bytes).
// *pnBlockAt, when given, receives the manifest block's offset: where the
// file records end.
ManifestResult ReadManifest(PackageFile& package, std::vector<unsigned char>& text, DWORD* pnBlockAt = nullptr);
