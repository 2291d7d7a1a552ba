// What an extraction run is given by the job that starts it: where to read
// and write, whether to pace, and where its reports and stop checks go.
#pragma once

#include "kxfile.h"
#include "kxstring.h"

#include <functional>

struct ExtractionContext {
    KxFileEx* pLog = nullptr;  // the installation log, open or not
    KxStringW strInstallDir;   // ends with "\"
    // The package: the file held open by the installer, else the one at the path.
    bool bHeldPackage = false;
    HANDLE hPackage = INVALID_HANDLE_VALUE;
    KxStringW strPackagePath;
    bool bPacing = true;       // the pause after each chunk
    KxStringW strRefused;      // a link at the folder or its log: the run is refused
    std::function<void(int nCode, const void* pData)> report;
    std::function<bool()> isStopped;
};
