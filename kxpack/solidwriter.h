// The solid form's streams (package/solidlayout.h): the files' bytes in
// manifest order, cut into segments dealt to the streams in turn, each
// stream compressed by an LZMA encoder of its own on a thread of its own.
// The output depends on the files and the settings only, never on the
// machine, so kxpack and kxpack.exe write the same bytes.
#pragma once

#include "packwriter.h"

#include <cstdint>
#include <ostream>
#include <functional>
#include <string>
#include <vector>

namespace kxpack {


struct SolidStream {
    uint64_t nPos = 0;   // absolute offset in the package
    uint64_t nLen = 0;   // its bytes, properties included
    uint64_t nSize = 0;  // its decoded bytes
};

// Writes the streams at out's position nPos (advanced past them) and returns
// them in streams; a segment length of 0 in settings becomes the one used.
// onProgress gets the bytes compressed so far.
bool WriteSolidStreams(std::ostream& out, uint64_t& nPos, const std::vector<SourceFile>& files,
                       SolidSettings& settings, const std::function<void(uint64_t, uint64_t)>& onProgress,
                       std::vector<SolidStream>& streams, std::string& strError);

// The manifest block {inflated length, zlib stream} of the solid form: zlib
// at level 9 in both kxpack programs (the native one's libdeflate would
// differ), so that the whole package is the same bytes wherever it is made.
bool SolidManifestBlock(const Bytes& text, Bytes& block);

// The manifest's [Solid] section for these streams.
ManifestSection SolidSection(const SolidSettings& settings, const std::vector<SolidStream>& streams);

}  // namespace kxpack
