// The uninstaller's list reader and its removal plan. Each input is read
// three ways: as the uninstaller's whole file, as it stands and signed as a
// signer lays it out; and as the text of a list, wrapped in a well-formed
// block and trailer, to reach the entries' checks at once. A list the reader
// refuses must leave nothing to remove; every path of an accepted one must
// stay inside the folder.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include <zlib.h>

#include "productfiles.h"
#include "packagetrailer.h"
#include "removalplan.h"
#include "scratchfolder.h"
#include "signedlayout.h"

namespace {

// The reader takes a path: the file lies in a scratch folder of this run's
// own (in memory, and removed at the end), rewritten for every input.
std::string FilePath()
{
    static const ScratchFolder s_scratch{"kxuninstall-fuzz"};
    return (s_scratch.Path() / "Uninstall.exe").string();
}

void CheckInside(const KxStringW& strPath)
{
    if (!IsSafeEntryPath(KxStringW(), strPath)) abort();
}

void Check(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) abort();
    if (size && fwrite(data, 1, size, f) != size) abort();
    fclose(f);
    PackageFile file;
    std::u16string wide = std::filesystem::path(path).u16string();
    if (!file.Open(reinterpret_cast<const KXCHAR*>(wide.c_str()))) abort();
    UninstallList list;
    RemovalPlan plan;
    UninstallListResult result = PlanFromList(file, KxStringW(UNINSTALLER_NAME), list, plan);
    file.Close();
    if (result != UNINSTALL_LIST_OK) {
        if (!plan.files.empty() || !plan.folders.empty() || !list.entries.empty()) abort();
        return;
    }
    for (const KxStringW& s : plan.files) CheckInside(s);
    for (const KxStringW& s : plan.folders) {
        if (s.IsEmpty() || s.GetAt(s.GetLength() - 1) != KXT('\\')) abort();
        CheckInside(s.Left(s.GetLength() - 1));
    }
}

// The input as a list's text, with a block and a trailer made for it.
std::vector<uint8_t> AsListText(const uint8_t* data, size_t size)
{
    uLongf n = compressBound(uLong(size));
    std::vector<unsigned char> out(4 + n);
    FuzzPutU32(out, 0, uint32_t(size));
    compress2(out.data() + 4, &n, data, uLong(size), 1);
    out.resize(4 + n);
    DWORD nBlock = DWORD(out.size());
    AppendTrailer(out, DWORD(size), nBlock, "Fuzz;1", 6, UNINSTALL_LIST_MAGIC);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 20)) return 0;
    static const std::string s_path = FilePath();
    Check(s_path, data, size);
    std::vector<uint8_t> file = SignedLayout(data, size);
    Check(s_path, file.data(), file.size());
    std::vector<uint8_t> list = AsListText(data, size);
    Check(s_path, list.data(), list.size());
    return 0;
}
