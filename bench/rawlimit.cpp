// rawlimit PACKAGE DIR
// The ceiling for extraction speed: the same chunks the installer inflates,
// walked with the installer's own package reader and inflated to memory,
// then written with the C++ library's files; no job, no thread, no reports,
// no pause. Built for Linux and for Windows (run under Wine beside the
// installer).
#include "packagerecord.h"
#include "textconv.h"

#include <stdio.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Each chunk straight to the output file.
class RawWriter : public IChunkReceiver {
public:
    explicit RawWriter(std::ofstream& out) : m_out(out) {}
    bool IsStopped() override { return false; }
    bool OnChunk(const unsigned char* pData, int nLen) override
    {
        return bool(m_out.write(reinterpret_cast<const char*>(pData), nLen));
    }

private:
    std::ofstream& m_out;
};

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: rawlimit PACKAGE DIR\n");
        return 2;
    }
    KxStringW strPackage(argv[1]);
    PackageFile package;
    std::vector<unsigned char> text;
    if (!package.Open(strPackage) || ReadManifest(package, text) != MANIFEST_OK) {
        fprintf(stderr, "rawlimit: %s: not a package\n", argv[1]);
        return 1;
    }
    KxIniFile ini;
    ini.LoadFromBuffer(text.data(), int(text.size()));
    RecordWalk walk;
    std::string dir = argv[2];
    int nCount = ini.GetFileCount();
    for (int i = 1; i < nCount; ++i) {
        PackageEntry e;
        ReadPackageEntry(ini, i, e);
        std::string rel = kxpack::Utf16ToUtf8(e.strRelativePath);
        for (char& c : rel)
            if (c == '\\') c = '/';
        std::filesystem::path folder = std::filesystem::u8path(dir + "/" + rel);
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        std::ofstream out(folder / std::filesystem::u8path(kxpack::Utf16ToUtf8(e.strFileName)), std::ios::binary | std::ios::trunc);
        if (!out) return 1;
        RawWriter writer(out);
        if (walk.Walk(package, e, writer) != RECORD_OK) return 1;
    }
    return 0;
}
