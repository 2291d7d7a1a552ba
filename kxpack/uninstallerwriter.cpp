/*
 * Builds the generated uninstaller: the stub program's bytes are copied to out unchanged and the
 * uninstall list of the package's files is appended after them, then out is closed. A signed stub,
 * an unopenable stub, a read error or an empty stub each stop it with a message in strError before
 * anything is written.
 */
#include "uninstallerwriter.h"

#include "packversion.h"
#include "productfiles.h"
#include "uninstalllist.h"

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace kxpack {

namespace {

KxStringW ToKx(const std::u16string& s)
{
    // The u16string's units are handed over as KXCHAR text, without conversion, to build the
    // engine's string.
    return KxStringW(reinterpret_cast<const KXCHAR*>(s.c_str()));
}

bool Fail(std::string& strError, const std::string& msg)
{
    strError = msg;
    return false;
}

}  // namespace

bool WriteUninstaller(const fs::path& stub, const std::string& titleField, const std::vector<SourceFile>& files,
                      TempOutput& out, std::string& strError)
{
    std::u16string stubPath = stub.u16string();
    // The stub is checked by path first, so a signed stub is refused before its bytes are read.
    if (IsSignedImage(reinterpret_cast<const KXCHAR*>(stubPath.c_str())))
        return Fail(strError, PathToUtf8(stub) + ": the uninstaller program is signed already; sign the "
                                                 "generated uninstaller instead");
    std::ifstream in(stub, std::ios::binary);
    if (!in) return Fail(strError, PathToUtf8(stub) + ": cannot open the uninstaller program");
    // The whole stub is read into memory. in.bad() catches a read error, and an empty file is
    // refused because it holds no program.
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad() || bytes.empty()) return Fail(strError, PathToUtf8(stub) + ": cannot read the uninstaller program");

    std::vector<PackageEntry> entries;
    const std::u16string strSelf(u"" UNINSTALLER_NAME);
    // The uninstaller's own entry is listed first, at the folder's top, unless a top-level source
    // file already has that name and would list it twice.
    if (!HasTopLevel(files, strSelf)) {
        entries.emplace_back();
        entries.back().strFileName = ToKx(strSelf);
    }
    for (const SourceFile& f : files) {
        entries.emplace_back();
        entries.back().strRelativePath = ToKx(f.strRelDir);
        entries.back().strFileName = ToKx(f.strName);
    }
    // The version written into the list is taken from the files themselves.
    std::u16string strVersion = ProductVersionOf(files);
    std::vector<unsigned char> list =
        UninstallListBytes(titleField.c_str(), entries, KxStringW(reinterpret_cast<const KXCHAR*>(strVersion.c_str())));

    std::ostream& o = out.Stream();
    // The stub goes first and the list after it, so the list sits at the file's end. Close then
    // reports any write failure.
    o.write(bytes.data(), std::streamsize(bytes.size()));
    o.write(reinterpret_cast<const char*>(list.data()), std::streamsize(list.size()));
    return out.Close(strError);
}

}  // namespace kxpack
