// Builds an installer: the stub followed by the package of one folder.
#pragma once

#include "checkedfile.h"
#include "compressor.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kxpack {

// The solid form's layout (package/solidlayout.h).
struct SolidSettings {
    // Two streams decode on the two cores of an ordinary machine; each more
    // costs size (README: choosing the form).
    unsigned nStreams = 2;
    // 0: one segment per stream, each stream a contiguous share of the
    // bytes, which compresses best.
    uint32_t nSegment = 0;
    uint32_t nDictionary = 32 << 20;  // the installer's memory, per stream
};

struct BuildOptions {
    std::filesystem::path pathStub;
    std::filesystem::path pathDir;
    std::filesystem::path pathOut;
    std::u16string strTitle;
    // The installer's shortcuts and uninstall entry name these two files.
    bool bAllowMissingPrograms = false;
    // The uninstaller program that a folder without Uninstall.exe at its
    // top gets, with its list; none when empty (the folder must bring one).
    std::filesystem::path pathUninstallerStub;
    unsigned nThreads = 0;  // 0: one per core
    Effort effort = Effort::Default;
    // The solid form: LZMA streams over all files (solidwriter.h) in place
    // of a zlib record per file.
    bool bSolid = false;
    SolidSettings solid;
    // Called from the building thread after each batch of chunks is written.
    std::function<void(uint64_t nDone, uint64_t nTotal)> onProgress;
};

// How BuildPackage ended. Every failure comes with a message naming the
// file and the problem.
enum BuildStatus {
    BUILD_DONE,
    BUILD_FAILED,
    // The folder has no Uninstall.exe at its top and there was no uninstaller
    // program (pathUninstallerStub) to generate one.
    BUILD_NO_UNINSTALLER,
};

// Writes OUT through a temporary file renamed into place, so a failed build
// leaves nothing behind. *pbAddedUninstaller: whether the generated
// uninstaller went into the package.
BuildStatus BuildPackage(const BuildOptions& opts, std::string& strError, bool* pbAddedUninstaller = nullptr);

// One file of the folder to pack.
struct SourceFile {
    std::filesystem::path path;
    std::u16string strRelDir;  // "" or "a\b\"
    std::u16string strName;
    uint64_t nSize = 0;
    FileIdentity id;  // the file as checked: only it is read
};

// Every file under dir, sorted by relative path, each name checked to be
// one the manifest carries unchanged.
bool CollectFiles(const std::filesystem::path& dir, std::vector<SourceFile>& files, std::string& strError);
bool HasTopLevel(const std::vector<SourceFile>& files, const std::u16string& name);
// Adds the finished temporary as the top-level file name, keeping the order
// CollectFiles made.
void AddGenerated(std::vector<SourceFile>& files, const TempOutput& file, const std::u16string& name);

// The title's bytes for the title field: GBK, at most 127 bytes, no NUL.
bool TitleField(const std::u16string& strTitle, std::string& strField, std::string& strError);

std::string PathToUtf8(const std::filesystem::path& p);

}  // namespace kxpack
