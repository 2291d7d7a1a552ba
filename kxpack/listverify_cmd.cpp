// list and verify: read a package back with the installer's own reader.
#include "commands.h"
#include "extraction.h"
#include "gbk.h"
#include "kxini.h"
#include "package.h"
#include "textconv.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace kxpack {

namespace {

std::u16string U16(const KXCHAR* p)
{
    std::u16string s;
    for (; *p; ++p) s += char16_t(*p);
    return s;
}

std::string Utf8(const KXCHAR* p)
{
    return Utf16ToUtf8(U16(p));
}

struct Entry {
    int nIndex = 0;
    int nFilePos = 0;
    int nSourceLen = 0;
    int nZipLen = 0;
    KxStringW strRelativePath;
    KxStringW strFileName;
};

class Package {
public:
    explicit Package(const std::string& path) : m_path(path) {}

    bool Load(std::string& strError)
    {
        std::u16string wide = Utf8ToUtf16(m_path);
        if (!m_file.Open(reinterpret_cast<const KXCHAR*>(wide.c_str())))
            return Fail(strError, "cannot open");
        char title[PACKAGE_TITLE_SIZE];
        ReadTitleField(m_file, title);
        std::u16string wideTitle;
        if (!GbkToTitle(std::string(title, strnlen(title, sizeof(title))), wideTitle))
            return Fail(strError, "title field is not GBK text");
        m_title = Utf16ToUtf8(wideTitle);
        std::vector<unsigned char> text;
        switch (ReadManifest(m_file, text)) {
        case MANIFEST_OK: break;
        case MANIFEST_NO_BLOCK: return Fail(strError, "no manifest (not a package, or cut short)");
        case MANIFEST_BEYOND_FILE: return Fail(strError, "manifest block larger than the file");
        case MANIFEST_TOO_LONG: return Fail(strError, "manifest length impossible for its block");
        case MANIFEST_BAD_LENGTH: return Fail(strError, "manifest does not inflate to its length");
        }
        m_ini.LoadFromBuffer(text.data(), int(text.size()));
        int nCount = m_ini.GetFileCount();
        for (int i = 0; i < nCount; ++i) {
            KxStringW strSection(KXT("FileInfo"));
            strSection.AppendInt(i);
            Entry e;
            e.nIndex = m_ini.GetInt(strSection, KXT("index"));
            e.nFilePos = m_ini.GetInt(strSection, KXT("filepos"));
            e.nSourceLen = m_ini.GetInt(strSection, KXT("filesourcelen"));
            e.nZipLen = m_ini.GetInt(strSection, KXT("fileziplen"));
            m_ini.GetString(strSection, KXT("relativepath"), KXT(""), e.strRelativePath);
            m_ini.GetString(strSection, KXT("filename"), KXT(""), e.strFileName);
            m_entries.push_back(e);
        }
        return true;
    }

    // Inflates entry i's record; false with a message on the first fault.
    bool Check(size_t i, std::string& strError)
    {
        const Entry& e = m_entries[i];
        std::string name = "entry " + std::to_string(i) + " (" + Utf8(e.strRelativePath) + Utf8(e.strFileName) + ")";
        if (e.nIndex != int(i)) return Fail(strError, name + ": index " + std::to_string(e.nIndex));
        if (i == 0) {
            if (e.nFilePos != 0 || e.nSourceLen != e.nZipLen || e.nSourceLen < 0 ||
                DWORD(e.nSourceLen) > m_file.GetSize())
                return Fail(strError, name + ": does not describe the stub");
            return true;
        }
        if (!IsSafeEntryPath(e.strRelativePath, e.strFileName))
            return Fail(strError, name + ": path leads out of the installation folder");
        if (e.nFilePos < 0 || DWORD(e.nFilePos) + 4 > m_file.GetSize())
            return Fail(strError, name + ": record outside the file");
        m_file.Seek(DWORD(e.nFilePos));
        DWORD nChunks = m_file.ReadU32();
        long long nSum = 0, nZip = 0;
        std::vector<unsigned char> in(PACKAGE_BLOCK_BUFFER), out(PACKAGE_CHUNK_SIZE);
        for (DWORD k = 0; k < nChunks; ++k) {
            std::string chunk = name + ": chunk " + std::to_string(k);
            WORD nSrc = m_file.ReadU16();
            WORD nBlock = m_file.ReadU16();
            if (nBlock == 0 || m_file.Read(in.data(), nBlock) != int(nBlock))
                return Fail(strError, chunk + ": block cut short");
            unsigned long nCap = PACKAGE_CHUNK_SIZE;
            if (nSrc == 0 || UncompressBlock(in.data(), nBlock, out.data(), &nCap) != nSrc)
                return Fail(strError, chunk + ": does not inflate to its " + std::to_string(nSrc) + " bytes");
            nSum += nSrc;
            nZip += nBlock;
        }
        if (nSum != e.nSourceLen)
            return Fail(strError, name + ": chunks hold " + std::to_string(nSum) + " bytes, manifest says " +
                                      std::to_string(e.nSourceLen));
        if (nZip != e.nZipLen)
            return Fail(strError, name + ": blocks hold " + std::to_string(nZip) + " bytes, manifest says " +
                                      std::to_string(e.nZipLen));
        return true;
    }

    const std::string& Title() const { return m_title; }
    const std::vector<Entry>& Entries() const { return m_entries; }

private:
    bool Fail(std::string& strError, const std::string& msg)
    {
        strError = m_path + ": " + msg;
        return false;
    }

    std::string m_path;
    PackageFile m_file;
    KxIniFile m_ini;
    std::string m_title;
    std::vector<Entry> m_entries;
};

bool OnePackage(const Args& args, const char* pszCommand, std::string& path, int& nStatus)
{
    if (args.size() != 1 || args[0].empty() || args[0][0] == '-') {
        nStatus = Error(std::string(pszCommand) + ": one package file expected (kxpack --help)", 2);
        return false;
    }
    path = args[0];
    return true;
}

}  // namespace

int ListCommand(const Args& args)
{
    std::string path, strError;
    int nStatus = 0;
    if (!OnePackage(args, "list", path, nStatus)) return nStatus;
    Package package(path);
    if (!package.Load(strError)) return Error(strError);
    printf("title: %s\n", package.Title().c_str());
    printf("entries: %zu\n", package.Entries().size());
    printf("%6s %10s %10s %10s  %s\n", "index", "filepos", "size", "packed", "path");
    for (const Entry& e : package.Entries())
        printf("%6d %10d %10d %10d  %s%s\n", e.nIndex, e.nFilePos, e.nSourceLen, e.nZipLen,
               Utf8(e.strRelativePath).c_str(), Utf8(e.strFileName).c_str());
    return 0;
}

int VerifyCommand(const Args& args)
{
    std::string path, strError;
    int nStatus = 0;
    if (!OnePackage(args, "verify", path, nStatus)) return nStatus;
    Package package(path);
    if (!package.Load(strError)) return Error(strError);
    for (size_t i = 0; i < package.Entries().size(); ++i)
        if (!package.Check(i, strError)) return Error(strError);
    printf("%s: %zu entries, all lengths right\n", path.c_str(), package.Entries().size());
    return 0;
}

}  // namespace kxpack
