/*
 * Runs the build and uninstaller subcommands. BuildCommand reads the arguments, finds the
 * installer stub and refuses one that is not a GUI PE image or is already signed, fills
 * BuildOptions, runs BuildPackage (with a progress bar only when standard error is a terminal),
 * then reads the finished installer back and deletes it if that fails. UninstallerCommand writes
 * only the generated uninstaller into a TempOutput, which is renamed over the output only after
 * every step succeeds. Usage problems and a missing program return 2; other failures return
 * Error's default status 1.
 */
#include "buildargs.h"
#include "commands.h"
#include "packagefile.h"
#include "packwriter.h"
#include "programs.h"
#include "uninstallerwriter.h"
#include "textconv.h"

#include <chrono>
#include <cstdio>

#include "productfiles.h"

namespace kxpack {

namespace {

// One line on standard error, redrawn in place: bytes done, share, rate.
class ProgressBar {
public:
    ProgressBar() : m_start(std::chrono::steady_clock::now()) {}

    // The share falls back to 1.0 when nTotal is zero, so an empty package draws a full bar
    // instead of dividing by zero. Example: 15 of 60 MiB gives share 0.25, nFill int(7.5) = 7 '#'
    // padded with '.' to 30 characters. The rate stays 0 until some time has passed.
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

    // The bar is redrawn with "\r" and no newline, so this ends its line before any later output.
    ~ProgressBar() { fputc('\n', stderr); }

private:
    std::chrono::steady_clock::time_point m_start;
};

#ifndef KXPACK_BUILT_INSTALLER
// Without a build-tree path these are nullptr, which FindProgram and BuiltProgram then receive.
#define KXPACK_BUILT_INSTALLER nullptr
#endif
#ifndef KXPACK_BUILT_UNINSTALLER
#define KXPACK_BUILT_UNINSTALLER nullptr
#endif

// Both commands resolve the uninstaller through this one call, with the --uninstaller-stub value
// passed to FindProgram.
std::string UninstallerProgram(const std::string& strGiven)
{
    return FindProgram(KXPACK_UNINSTALLER_PROGRAM, strGiven, KXPACK_BUILT_UNINSTALLER);
}

// "no NAME found", naming the build tree's file when there was one to look for.
std::string NotFound(const char* pszName, const char* pszBuilt)
{
    std::string s = std::string("no ") + pszName + " found";
    std::string built = BuiltProgram(pszBuilt);
    if (!built.empty()) s += " (nor " + built + ")";
    return s;
}

}  // namespace

int BuildCommand(const Args& args)
{
    BuildArgs cmd;
    // A nonzero status (2, its message already printed) is returned as is.
    if (int nStatus = ReadBuildArgs(args, FOR_BUILD, "build", cmd)) return nStatus;
    // opts is changed in place, so the switches ReadBuildArgs stored (threads, effort, solid,
    // allow-missing) reach BuildPackage unchanged.
    BuildOptions& opts = cmd.opts;
    const std::string& title = cmd.strTitle;
    const std::string& out = cmd.strOut;
    const std::string& dir = cmd.strDir;
    std::string stub = FindProgram(KXPACK_INSTALLER_PROGRAM, cmd.strStub, KXPACK_BUILT_INSTALLER);
    if (stub.empty())
        return Error("build: " + NotFound(KXPACK_INSTALLER_PROGRAM, KXPACK_BUILT_INSTALLER) +
                         "; --stub STUB.exe names it", 2);

    // A signature covers the bytes before it: the package appended behind a
    // signed stub would break it, and its table would sit inside the installer.
    std::u16string stubPath = Utf8ToUtf16(stub);
    // Both checks on the stub run before anything is written.
    if (!IsGuiImage(reinterpret_cast<const KXCHAR*>(stubPath.c_str())))
        return Error(stub + ": the stub is not a PE32 or PE32+ program for the Windows GUI subsystem");
    if (IsSignedImage(reinterpret_cast<const KXCHAR*>(stubPath.c_str())))
        return Error(stub + ": the stub is signed already; signing comes last, on the finished installer "
                            "(kxpack build, then osslsigncode sign or signtool sign)");

    opts.pathStub = std::filesystem::u8path(stub);
    opts.pathOut = std::filesystem::u8path(out);
    opts.pathDir = std::filesystem::u8path(dir);
    opts.strTitle = Utf8ToUtf16(title);
    // If BuildPackage then returns BUILD_NO_UNINSTALLER, the message is extended below with where
    // the uninstaller was looked for.
    opts.pathUninstallerStub = std::filesystem::u8path(UninstallerProgram(cmd.strUninstaller));
    std::string strError;
    bool bAdded = false;
    BuildStatus status;
    // The bar lives only in this block, so its destructor ends the line as soon as BuildPackage
    // returns, before any message. opts.onProgress keeps a reference to it and must not be called
    // after the block.
    if (StderrIsTerminal()) {
        ProgressBar bar;
        opts.onProgress = [&bar](uint64_t nDone, uint64_t nTotal) { bar.Show(nDone, nTotal); };
        status = BuildPackage(opts, strError, &bAdded);
    } else {
        status = BuildPackage(opts, strError, &bAdded);
    }
    if (status == BUILD_NO_UNINSTALLER)
        strError += "; " + NotFound(KXPACK_UNINSTALLER_PROGRAM, KXPACK_BUILT_UNINSTALLER) +
                    " to generate one (--uninstaller-stub)";
    if (status != BUILD_DONE) return Error(strError);
    if (bAdded)
        printf("kxpack: %s has no " UNINSTALLER_NAME " at its top: added the generated uninstaller (%s)\n",
               dir.c_str(), PathToUtf8(opts.pathUninstallerStub).c_str());
    // The output is read back as the installer reads it; on failure the written file is removed so
    // no broken installer is left at OUT, and errors from the removal are ignored through ec.
    if (!ReadBackPackage(out, title, strError)) {
        std::error_code ec;
        std::filesystem::remove(opts.pathOut, ec);
        return Error(strError);
    }
    return 0;
}

int UninstallerCommand(const Args& args)
{
    BuildArgs cmd;
    if (int nStatus = ReadBuildArgs(args, FOR_UNINSTALLER, "uninstaller", cmd)) return nStatus;
    std::string stub = UninstallerProgram(cmd.strUninstaller);
    if (stub.empty())
        return Error("uninstaller: " + NotFound(KXPACK_UNINSTALLER_PROGRAM, KXPACK_BUILT_UNINSTALLER) +
                         "; --uninstaller-stub names it", 2);
    std::string strError, strField;
    std::vector<SourceFile> files;
    TempOutput tmp;
    std::filesystem::path pathOut = std::filesystem::u8path(cmd.strOut);
    // Each step runs only if the one before succeeded, and strError holds the first failure's
    // message. On any failure tmp's destructor removes the temporary, so an existing OUT is left
    // untouched.
    if (!TitleField(Utf8ToUtf16(cmd.strTitle), strField, strError) ||
        !CollectFiles(std::filesystem::u8path(cmd.strDir), files, strError) ||
        !tmp.Create(pathOut, "uninstall-tmp", strError) ||
        !WriteUninstaller(std::filesystem::u8path(stub), strField, files, tmp, strError) ||
        !tmp.Commit(pathOut, strError))
        return Error(strError);
    return 0;
}

}  // namespace kxpack
