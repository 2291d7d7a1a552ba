// Byte layout of an installer package, writing side: the pieces the builder
// appends behind the stub (file records, manifest block, trailer).
#pragma once

#include "packagelayout.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kxpack {

constexpr uint32_t kTrailerSize = PACKAGE_TRAILER_SIZE;
constexpr uint32_t kTitleFieldSize = PACKAGE_TITLE_SIZE;
constexpr uint32_t kChunkSize = PACKAGE_CHUNK_SIZE;
constexpr char kTrailerMagic[PACKAGE_MAGIC_SIZE + 1] = PACKAGE_MAGIC;

typedef std::vector<uint8_t> Bytes;

// One manifest section; entry 0 describes the stub itself.
struct ManifestEntry {
    int64_t nIndex = 0;
    int64_t nFilePos = 0;
    int64_t nSourceLen = 0;
    int64_t nZipLen = 0;
    std::u16string strRelativePath;  // "" or "dir\sub\"
    std::u16string strFileName;
};

void PutU32(Bytes& out, uint32_t v);
void PutU16(Bytes& out, uint16_t v);
uint32_t GetU32(const uint8_t* p);
uint16_t GetU16(const uint8_t* p);

// A section of the manifest's own after the entries' sections, its keys in order.
struct ManifestSection {
    std::string strName;
    std::vector<std::pair<std::string, std::string>> values;  // ASCII
};

// The manifest text: UTF-16LE with byte-order mark, CR LF after every line.
// The product's version, when there is one, follows the entries in a
// section of its own (productversion.h); sections of the package's form
// (the solid form's) after it.
Bytes ManifestText(const std::vector<ManifestEntry>& entries, const std::u16string& strVersion = std::u16string(),
                   const std::vector<ManifestSection>& extra = {});

// The 144-byte trailer. titleBytes must already be at most 127 bytes; longer
// text is cut so that the field always keeps its NUL.
Bytes Trailer(uint32_t iIniFileLen, uint32_t nZipLen, const std::string& titleBytes,
              const char* pszMagic = kTrailerMagic);

}  // namespace kxpack
