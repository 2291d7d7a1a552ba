// The generated uninstaller: the uninstaller program with the list of a
// folder's files appended (package/uninstalllist.h).
#pragma once

#include "packwriter.h"

namespace kxpack {

// Writes stub + the list of files (and of the uninstaller itself, which
// goes to the folder's top) to out, and closes it. titleField: the title's GBK bytes.
// Refuses a signed stub: the list would land behind its signature.
bool WriteUninstaller(const std::filesystem::path& stub, const std::string& titleField,
                      const std::vector<SourceFile>& files, TempOutput& out, std::string& strError);

}  // namespace kxpack
