// Builds an installer: the stub followed by the package of one folder.
#pragma once

#include "compressor.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace kxpack {

struct BuildOptions {
    std::filesystem::path pathStub;
    std::filesystem::path pathDir;
    std::filesystem::path pathOut;
    std::u16string strTitle;
    // The installer's shortcuts and uninstall entry name these two files.
    bool bAllowMissingPrograms = false;
    unsigned nThreads = 0;  // 0: one per core
    Effort effort = Effort::Default;
    // Called from the building thread after each batch of chunks is written.
    std::function<void(uint64_t nDone, uint64_t nTotal)> onProgress;
};

// Writes OUT through a temporary file renamed into place, so a failed build
// leaves nothing behind. On failure returns false with a message naming the
// file and the problem.
bool BuildPackage(const BuildOptions& opts, std::string& strError);

std::string PathToUtf8(const std::filesystem::path& p);

}  // namespace kxpack
