// A package file from arbitrary bytes, installed by the real job into a
// folder of its own: the trailer, the manifest, the records and every check
// the job makes before it creates, allocates or writes anything. Each input
// is installed twice: as it stands (its PE header, if any, with whatever
// security directory it names), and signed as a signer lays it out (zeros to
// a multiple of 8, a certificate table, the directory pointing at it).
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "installation.h"
#include "signedlayout.h"

namespace {

// Counts what the job reports, so that a run without its one final report
// (the job stopping silently) stops the fuzzer like a crash.
class CountingSink : public IInstallSink {
public:
    int OnInstallMsg(int nCode, const void* pData) override
    {
        if (nCode == INSTALL_PROGRESS) {
            const tagPROGRESSINFO* p = static_cast<const tagPROGRESSINFO*>(pData);
            if (!p || !p->pnTotal || !p->pnAmount) abort();
        } else {
            ++m_nFinals;
        }
        return 0;
    }
    int m_nFinals = 0;
};

struct Folders {
    std::filesystem::path base;
    std::filesystem::path package;
    std::filesystem::path install;
    Folders()
    {
        base = std::filesystem::temp_directory_path() / ("kxpackage-fuzz-" + std::to_string(getpid()));
        package = base / "setup.exe";
        install = base / "root" / "install";
    }
};

// Installs the file by the real job and checks what it left.
void Install(const Folders& folders, const uint8_t* data, size_t size)
{
    std::error_code ec;
    std::filesystem::remove_all(folders.base, ec);
    std::filesystem::create_directories(folders.base, ec);
    FILE* f = fopen(folders.package.c_str(), "wb");
    if (!f) abort();
    fwrite(data, 1, size, f);
    fclose(f);

    std::u16string package = folders.package.u16string();
    // The job sees "\" separated paths, as on Windows.
    for (char16_t& c : package)
        if (c == u'/') c = u'\\';
    std::string dir = folders.install.string();
    for (char& c : dir)
        if (c == '/') c = '\\';

    CountingSink sink;
    {
        Installation job;
        job.SetPackagePath(reinterpret_cast<const KXCHAR*>(package.c_str()));
        job.SetPacing(false);
        job.SetInstallDir(dir.c_str());
        job.m_pSink = &sink;
        // The job body on this thread: the worker thread adds nothing to the reading.
        _THREADPARAM param = {};
        param.nType = 1;
        param.hStopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        job.Run(&param);
        CloseHandle(param.hStopEvent);
    }
    if (sink.m_nFinals != 1) abort();
    // Nothing may ever be written beside the installation folder.
    for (const auto& entry : std::filesystem::directory_iterator(folders.base / "root", ec))
        if (entry.path() != folders.install) abort();
    for (const auto& entry : std::filesystem::directory_iterator(folders.base, ec))
        if (entry.path() != folders.package && entry.path().filename() != "root") abort();
    std::filesystem::remove_all(folders.base, ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 20)) return 0;
    static Folders s_folders;
    Install(s_folders, data, size);
    std::vector<uint8_t> file = SignedLayout(data, size);
    Install(s_folders, file.data(), file.size());
    return 0;
}
