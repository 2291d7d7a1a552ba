// rawlimit PACKAGE DIR
// The ceiling for extraction speed: the same chunks the installer inflates,
// read with the engine's own package reader and inflated to memory, then
// written with the C++ library's files; no job, no thread, no reports, no
// pause. Built for Linux and for Windows (run under Wine beside the installer).
#include "kxini.h"
#include "package.h"

#include <stdio.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

static std::string Utf8(const KxStringW& s)
{
    std::vector<char> out(size_t(Utf8Length(s)) + 1);
    ToUtf8(s, out.data());
    return out.data();
}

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
    std::vector<unsigned char> in(PACKAGE_BLOCK_BUFFER), chunk(PACKAGE_CHUNK_SIZE);
    std::string dir = argv[2];
    int nCount = ini.GetFileCount();
    for (int i = 1; i < nCount; ++i) {
        KxStringW strSection(KXT("FileInfo"));
        strSection.AppendInt(i);
        KxStringW strRel, strName;
        ini.GetString(strSection, KXT("relativepath"), KXT(""), strRel);
        ini.GetString(strSection, KXT("filename"), KXT(""), strName);
        std::string rel = Utf8(strRel);
        for (char& c : rel)
            if (c == '\\') c = '/';
        std::filesystem::path folder = std::filesystem::u8path(dir + "/" + rel);
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        std::ofstream out(folder / std::filesystem::u8path(Utf8(strName)), std::ios::binary | std::ios::trunc);
        if (!out) return 1;
        package.Seek(DWORD(ini.GetInt(strSection, KXT("filepos"))));
        DWORD nChunks = package.ReadU32();
        for (DWORD k = 0; k < nChunks; ++k) {
            WORD nSrc = package.ReadU16();
            WORD nBlock = package.ReadU16();
            unsigned long nCap = PACKAGE_CHUNK_SIZE;
            if (package.Read(in.data(), nBlock) != nBlock ||
                UncompressBlock(in.data(), nBlock, chunk.data(), &nCap) != nSrc ||
                !out.write(reinterpret_cast<const char*>(chunk.data()), nSrc))
                return 1;
        }
    }
    return 0;
}
