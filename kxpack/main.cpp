// kxpack: builds installer packages from a folder, inspects and installs them.
#include "commands.h"
#include "compressor.h"
#include "programs.h"
#include "textconv.h"

#include <cstdio>
#include <cstring>
#include <string>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace kxpack {

// Writes "kxpack: " and the message to stderr and hands nStatus back unchanged, so a command can
// report and return its exit status in one statement.
int Error(const std::string& msg, int nStatus)
{
    fprintf(stderr, "kxpack: %s\n", msg.c_str());
    return nStatus;
}

#ifdef _WIN32
// True when stdout is a console; the CRT's _isatty here, isatty on descriptor 1 on Linux.
bool StdoutIsTerminal()
{
    return _isatty(_fileno(stdout)) != 0;
}
bool StderrIsTerminal() { return _isatty(_fileno(stderr)) != 0; }
#else
bool StdoutIsTerminal()
{
    return isatty(1) != 0;
}
bool StderrIsTerminal() { return isatty(2) != 0; }
#endif

}  // namespace kxpack

namespace {

// A printf format whose one %s receives CompressionHelp's lines. Any other percent sign added to
// this text must be written %%.
const char kUsage[] =
    "usage: kxpack COMMAND ...\n"
    "\n"
    "  build [--stub STUB.exe] [--uninstaller-stub UNINST.exe] --title TITLE -o OUT.exe\n"
    "        [--allow-missing] [--threads N] [--best] [--solid] DIR\n"
    "      Appends the package of every file under DIR to a copy of the stub.\n"
    "      DIR must hold scrvelmo.exe at its top unless --allow-missing is given.\n"
    "      A DIR without Uninstall.exe at its top gets the generated uninstaller\n"
    "      (see uninstaller), and kxpack says so; one that DIR brings is kept.\n"
    "      --allow-missing adds nothing. TITLE: at most 127 bytes in GBK.\n"
    "%s"
    "      --solid: the solid form, two LZMA streams over all files (much\n"
    "      smaller, slower to build and to install, 64 MB more memory to install;\n"
    "      the same bytes from kxpack and kxpack.exe).\n"
    "  uninstaller [--uninstaller-stub UNINST.exe] --title TITLE -o Uninstall.exe DIR\n"
    "      Writes the generated uninstaller alone, with the list of DIR's files\n"
    "      and of itself, so that it can be signed before it goes into DIR:\n"
    "      uninstaller, sign, copy into DIR, build, sign the installer.\n"
    "  list PACKAGE.exe\n"
    "      Prints the title and every entry with its sizes.\n"
    "  verify PACKAGE.exe\n"
    "      Inflates every file (decodes every stream) and checks every length.\n"
    "  install [--reports] [--no-pacing] PACKAGE.exe DIR\n"
    "      Installs PACKAGE into DIR with the installer's own job. --reports prints\n"
    "      one line per report; --no-pacing drops the pause after each chunk\n"
    "      (for measurements only).\n"
    "  --help\n"
    "      Shows this text.\n"
    "\n"
    "Programs: the installer (" KXPACK_INSTALLER_PROGRAM ") and the uninstaller\n"
    "(" KXPACK_UNINSTALLER_PROGRAM ") are --stub and --uninstaller-stub when given, else\n"
    "found beside kxpack.exe (Windows) or in ../share/kxsetup/ from the kxpack\n"
    "program (Linux), else taken from the build tree that made this kxpack (a\n"
    "native tree: the checkout's build/win32, once built).\n"
    "\n"
    "Exit status: 0 on success, 1 on failure, 2 on wrong usage.\n";

// The build's compressor, its levels, and on Windows why it is zlib.
std::string CompressionHelp()
{
    using kxpack::Compressor;
    using kxpack::Effort;
    // Default and Best may give the same level, as zlib's level 9 does at either effort; the
    // comparison below chooses the sentence that follows.
    std::string s = "      Compression: " + std::string(Compressor::LibraryName()) + " level " +
                    std::to_string(Compressor::Level(Effort::Default));
    // With libdeflate, Default is 6 and Best is 12, so the line reads "libdeflate <version> level
    // 6, or level 12 with --best".
    if (Compressor::Level(Effort::Best) != Compressor::Level(Effort::Default))
        s += ", or level " + std::to_string(Compressor::Level(Effort::Best)) +
             " with --best\n      (smaller and slower, for release builds).\n";
    else
        s += "; --best changes nothing here.\n";
#ifdef _WIN32
    // Only the Windows build appends this note.
    s += "      This kxpack.exe keeps zlib: libdeflate, which the Linux kxpack uses,\n"
         "      is not built for Windows.\n";
#endif
    return s;
}

void PrintUsage(FILE* f)
{
    fprintf(f, kUsage, CompressionHelp().c_str());
}

int Dispatch(const kxpack::Args& all)
{
    // With no command at all, the usage goes to stderr with status 2, as for any wrong usage.
    if (all.size() < 2) {
        PrintUsage(stderr);
        return 2;
    }
    const std::string& cmd = all[1];
    // Each command receives only the arguments after its own name.
    kxpack::Args args(all.begin() + 2, all.end());
    // Help that was asked for is normal output: stdout and status 0.
    if (cmd == "--help" || cmd == "-h" || cmd == "help") {
        PrintUsage(stdout);
        return 0;
    }
    if (cmd == "build") return kxpack::BuildCommand(args);
    if (cmd == "uninstaller") return kxpack::UninstallerCommand(args);
    if (cmd == "list") return kxpack::ListCommand(args);
    if (cmd == "verify") return kxpack::VerifyCommand(args);
    if (cmd == "install") return kxpack::InstallCommand(args);
    // Any other word is wrong usage, status 2.
    return kxpack::Error("unknown command '" + cmd + "' (kxpack --help lists them)", 2);
}

}  // namespace

#ifdef _WIN32
// Takes the wide command line and converts each argument to UTF-8, so every command gets the same
// UTF-8 Args as on Linux.
int wmain(int argc, wchar_t** argv)
{
    // Console output is UTF-8 on every platform.
    SetConsoleOutputCP(CP_UTF8);
    kxpack::Args args;
    for (int i = 0; i < argc; ++i)
        args.push_back(kxpack::Utf16ToUtf8(std::u16string(argv[i], argv[i] + wcslen(argv[i]))));
    return Dispatch(args);
}
#else
// The arguments pass through as given, and the commands read them as UTF-8.
int main(int argc, char** argv)
{
    return Dispatch(kxpack::Args(argv, argv + argc));
}
#endif
