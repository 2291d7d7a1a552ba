// Where kxpack finds the programs it writes in front of packages and lists:
// the installer (kxsetup.exe) and the uninstaller (kxuninstall.exe).
#pragma once

#include <string>

namespace kxpack {

#define KXPACK_INSTALLER_PROGRAM "kxsetup.exe"
#define KXPACK_UNINSTALLER_PROGRAM "kxuninstall.exe"

// In this order: strGiven when not empty (--stub, --uninstaller-stub); the
// file pszName beside the kxpack program (the Windows zip: kxpack.exe with
// both programs beside it), and on Linux in ../share/kxsetup/ relative to
// it (the tarball: bin/kxpack, share/kxsetup/); else BuiltProgram(pszBuilt).
// "" when none of them exists.
std::string FindProgram(const char* pszName, const std::string& strGiven, const char* pszBuilt);

// The program of the build tree that made this kxpack: pszBuilt, the file
// of a Windows tree, or, relative to the kxpack program's folder, that of
// the checkout's Windows tree for a native tree, which builds neither
// program. "" when pszBuilt is null (a release's kxpack).
std::string BuiltProgram(const char* pszBuilt);

}  // namespace kxpack
