/*
 * Finds a helper program by trying, in turn, the path the user gave, a copy beside the running
 * program (on Linux under ../share/kxsetup/), and the build tree's copy, returning UTF-8 paths and
 * an empty string when none is a regular file.
 */
#include "programs.h"

#include "textconv.h"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace kxpack {

namespace {

fs::path SelfFolder()
{
    std::error_code ec;
#ifdef _WIN32
    // 32768 wide characters is the longest path Windows accepts; a return of 0 is failure and one
    // that fills the buffer means truncation, so both give an empty path.
    wchar_t szSelf[32768] = {0};
    DWORD n = GetModuleFileNameW(nullptr, szSelf, 32768);
    if (n == 0 || n >= 32768) return fs::path();
    return fs::path(szSelf).parent_path();
#else
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self.parent_path();
#endif
}

std::string Utf8(const fs::path& p)
{
    std::u16string s = p.u16string();
    return Utf16ToUtf8(s);
}

bool IsFile(const fs::path& p)
{
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

}  // namespace

std::string FindProgram(const char* pszName, const std::string& strGiven, const char* pszBuilt)
{
    if (!strGiven.empty()) return strGiven;
    fs::path self = SelfFolder();
    if (!self.empty()) {
#ifdef _WIN32
        fs::path beside = self / pszName;
#else
        // self is the bin folder, so its parent is the install prefix holding share/kxsetup.
        fs::path beside = self.parent_path() / "share" / "kxsetup" / pszName;
#endif
        if (IsFile(beside)) return Utf8(beside);
    }
    std::string built = BuiltProgram(pszBuilt);
    // A built path is only offered when that file actually exists, so a missing build tree falls
    // through to "".
    if (!built.empty() && IsFile(fs::u8path(built))) return built;
    return std::string();
}

std::string BuiltProgram(const char* pszBuilt)
{
    if (!pszBuilt) return std::string();
    fs::path built = fs::u8path(pszBuilt);
    // Relative: a native tree's path to the checkout's Windows tree, from
    // the folder kxpack is built in.
    if (built.is_relative()) built = (SelfFolder() / built).lexically_normal();
    return Utf8(built);
}

}  // namespace kxpack
