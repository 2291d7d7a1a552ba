#include "commands.h"
#include "packagefile.h"
#include "packwriter.h"
#include "programs.h"
#include "uninstallerwriter.h"
#include "textconv.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "productfiles.h"

namespace kxpack {

namespace {

// One line on standard error, redrawn in place: bytes done, share, rate.
class ProgressBar {
public:
    ProgressBar() : m_start(std::chrono::steady_clock::now()) {}

    void Show(uint64_t nDone, uint64_t nTotal)
    {
        double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
        double dShare = nTotal ? double(nDone) / double(nTotal) : 1.0;
        const int kWidth = 30;
        int nFill = int(dShare * kWidth);
        std::string bar(size_t(nFill), '#');
        bar.resize(kWidth, '.');
        double dMiB = double(nDone) / (1024.0 * 1024.0);
        fprintf(stderr, "\r[%s] %5.1f%% %8.1f MiB %7.1f MiB/s", bar.c_str(), dShare * 100.0, dMiB,
                dSeconds > 0 ? dMiB / dSeconds : 0.0);
        fflush(stderr);
    }

    ~ProgressBar() { fputc('\n', stderr); }

private:
    std::chrono::steady_clock::time_point m_start;
};

bool TakeValue(const Args& args, size_t& i, std::string& value)
{
    if (i + 1 >= args.size()) return false;
    value = args[++i];
    return true;
}

#ifndef KXPACK_BUILT_INSTALLER
#define KXPACK_BUILT_INSTALLER nullptr
#endif
#ifndef KXPACK_BUILT_UNINSTALLER
#define KXPACK_BUILT_UNINSTALLER nullptr
#endif

std::string UninstallerProgram(const std::string& strGiven)
{
    return FindProgram(KXPACK_UNINSTALLER_PROGRAM, strGiven, KXPACK_BUILT_UNINSTALLER);
}

}  // namespace

int BuildCommand(const Args& args)
{
    BuildOptions opts;
    std::string stub, uninstaller, title, out, dir, threads;
    bool bTitle = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--stub") {
            if (!TakeValue(args, i, stub)) return Error("--stub needs a file", 2);
        } else if (a == "--uninstaller-stub") {
            if (!TakeValue(args, i, uninstaller)) return Error("--uninstaller-stub needs a file", 2);
        } else if (a == "--title") {
            if (!TakeValue(args, i, title)) return Error("--title needs a text", 2);
            bTitle = true;
        } else if (a == "-o") {
            if (!TakeValue(args, i, out)) return Error("-o needs a file", 2);
        } else if (a == "--threads") {
            if (!TakeValue(args, i, threads)) return Error("--threads needs a number", 2);
            char* pEnd = nullptr;
            long n = strtol(threads.c_str(), &pEnd, 10);
            if (*pEnd || n < 1 || n > 256) return Error("--threads: a number from 1 to 256", 2);
            opts.nThreads = unsigned(n);
        } else if (a == "--best") {
            opts.effort = Effort::Best;
        } else if (a == "--allow-missing") {
            opts.bAllowMissingPrograms = true;
        } else if (!a.empty() && a[0] == '-') {
            return Error("build: unknown option '" + a + "'", 2);
        } else if (dir.empty()) {
            dir = a;
        } else {
            return Error("build: one folder only ('" + a + "')", 2);
        }
    }
    stub = FindProgram(KXPACK_INSTALLER_PROGRAM, stub, KXPACK_BUILT_INSTALLER);
    if (stub.empty()) return Error("build: no " KXPACK_INSTALLER_PROGRAM " found; --stub STUB.exe names it", 2);
    if (!bTitle) return Error("build: --title TITLE is required", 2);
    if (out.empty()) return Error("build: -o OUT.exe is required", 2);
    if (dir.empty()) return Error("build: the folder to pack is missing", 2);

    // A signature covers the bytes before it: the package appended behind a
    // signed stub would break it, and its table would sit inside the installer.
    std::u16string stubPath = Utf8ToUtf16(stub);
    if (!IsGuiImage(reinterpret_cast<const KXCHAR*>(stubPath.c_str())))
        return Error(stub + ": the stub is not a PE32 or PE32+ program for the Windows GUI subsystem");
    if (IsSignedImage(reinterpret_cast<const KXCHAR*>(stubPath.c_str())))
        return Error(stub + ": the stub is signed already; signing comes last, on the finished installer "
                            "(kxpack build, then osslsigncode sign or signtool sign)");

    opts.pathStub = std::filesystem::u8path(stub);
    opts.pathOut = std::filesystem::u8path(out);
    opts.pathDir = std::filesystem::u8path(dir);
    opts.strTitle = Utf8ToUtf16(title);
    opts.pathUninstallerStub = std::filesystem::u8path(UninstallerProgram(uninstaller));
    std::string strError;
    bool bOk, bAdded = false;
    if (StderrIsTerminal()) {
        ProgressBar bar;
        opts.onProgress = [&bar](uint64_t nDone, uint64_t nTotal) { bar.Show(nDone, nTotal); };
        bOk = BuildPackage(opts, strError, &bAdded);
    } else {
        bOk = BuildPackage(opts, strError, &bAdded);
    }
    if (!bOk) {
        if (opts.pathUninstallerStub.empty() && strError.find("no " UNINSTALLER_NAME) != std::string::npos)
            strError += "; no " KXPACK_UNINSTALLER_PROGRAM " found to generate one (--uninstaller-stub)";
        return Error(strError);
    }
    if (bAdded)
        printf("kxpack: %s has no " UNINSTALLER_NAME " at its top: added the generated uninstaller (%s)\n",
               dir.c_str(), PathToUtf8(opts.pathUninstallerStub).c_str());
    if (!ReadBackPackage(out, title, strError)) {
        std::error_code ec;
        std::filesystem::remove(opts.pathOut, ec);
        return Error(strError);
    }
    return 0;
}

int UninstallerCommand(const Args& args)
{
    std::string uninstaller, title, out, dir;
    bool bTitle = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--uninstaller-stub") {
            if (!TakeValue(args, i, uninstaller)) return Error("--uninstaller-stub needs a file", 2);
        } else if (a == "--title") {
            if (!TakeValue(args, i, title)) return Error("--title needs a text", 2);
            bTitle = true;
        } else if (a == "-o") {
            if (!TakeValue(args, i, out)) return Error("-o needs a file", 2);
        } else if (!a.empty() && a[0] == '-') {
            return Error("uninstaller: unknown option '" + a + "'", 2);
        } else if (dir.empty()) {
            dir = a;
        } else {
            return Error("uninstaller: one folder only ('" + a + "')", 2);
        }
    }
    std::string stub = UninstallerProgram(uninstaller);
    if (stub.empty())
        return Error("uninstaller: no " KXPACK_UNINSTALLER_PROGRAM " found; --uninstaller-stub names it", 2);
    if (!bTitle) return Error("uninstaller: --title TITLE is required", 2);
    if (out.empty()) return Error("uninstaller: -o OUT.exe is required", 2);
    if (dir.empty()) return Error("uninstaller: the folder to list is missing", 2);
    std::string strError, strField;
    std::vector<SourceFile> files;
    TempOutput tmp;
    std::filesystem::path pathOut = std::filesystem::u8path(out);
    if (!TitleField(Utf8ToUtf16(title), strField, strError) ||
        !CollectFiles(std::filesystem::u8path(dir), files, strError) ||
        !tmp.Create(pathOut, "uninstall-tmp", strError) ||
        !WriteUninstaller(std::filesystem::u8path(stub), strField, files, tmp, strError) ||
        !tmp.Commit(pathOut, strError))
        return Error(strError);
    return 0;
}

}  // namespace kxpack
