// A package file from arbitrary bytes, installed by the real job into a
// folder of its own: the trailer, the manifest, the records and every check
// the job makes before it creates, allocates or writes anything. Each input
// is installed twice: as it stands (its PE header, if any, with whatever
// security directory it names), and signed as a signer lays it out (zeros to
// a multiple of 8, a certificate table, the directory pointing at it).
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "installation.h"
#include "scratchfolder.h"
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

// The job sees "\\" separated paths, as on Windows.
template <class String>
String Backslashed(String str)
{
    for (auto& c : str)
        if (c == '/') c = '\\';
    return str;
}

// Made once: the paths the job gets are the same for every input, and each
// input finds the installation folder there and empty. The folders above it
// (root, then the scratch folder with the package) show what a job writes one
// or two levels up.
struct Folders {
    Folders() { std::filesystem::create_directories(install); }
    ScratchFolder scratch{"kxpackage-fuzz"};
    std::filesystem::path package = scratch.Path() / "setup.exe";
    std::filesystem::path root = scratch.Path() / "root";
    std::filesystem::path install = root / "install";
    std::u16string strJobPackage = Backslashed(package.u16string());
    std::string strJobInstall = Backslashed(install.string());
};

// The names in a folder, read with getdents64 into a buffer on the stack:
// opendir's 32 KB buffer, fresh from the sanitizer's allocator on every call,
// cost more than all of the job's reading of a small input.
std::vector<std::string> NamesIn(const std::filesystem::path& dir)
{
    std::vector<std::string> names;
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return names;
    alignas(8) char buffer[4096];
    long n;
    while ((n = syscall(SYS_getdents64, fd, buffer, sizeof(buffer))) > 0) {
        for (long at = 0; at < n;) {
            const struct dirent64* d = reinterpret_cast<const struct dirent64*>(buffer + at);
            if (strcmp(d->d_name, ".") != 0 && strcmp(d->d_name, "..") != 0) names.emplace_back(d->d_name);
            at += d->d_reclen;
        }
    }
    close(fd);
    return names;
}

// Installs the file by the real job and checks what it left.
void Install(const Folders& folders, const uint8_t* data, size_t size)
{
    // A plain write: stdio's buffer would be one more allocation per input.
    int fd = open(folders.package.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || write(fd, data, size) != ssize_t(size)) abort();
    close(fd);

    CountingSink sink;
    {
        Installation job;
        job.SetPackagePath(reinterpret_cast<const KXCHAR*>(folders.strJobPackage.c_str()));
        job.SetPacing(false);
        job.SetInstallDir(folders.strJobInstall.c_str());
        if (!job.Start(&sink)) abort();
        job.WaitUntilEnded();
    }
    if (sink.m_nFinals != 1) abort();
    // Nothing may ever be written beside the installation folder.
    for (const std::string& name : NamesIn(folders.root))
        if (name != folders.install.filename()) abort();
    for (const std::string& name : NamesIn(folders.scratch.Path()))
        if (name != folders.package.filename() && name != folders.root.filename()) abort();
    // The package file stays (the next input overwrites it), and so does the
    // installation folder, emptied.
    std::error_code ec;
    for (const std::string& name : NamesIn(folders.install)) std::filesystem::remove_all(folders.install / name, ec);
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
