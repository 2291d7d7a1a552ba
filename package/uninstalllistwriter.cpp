// The writing side of the uninstaller's list, apart from the reader so that
// the uninstaller program carries no compressor.
#include "uninstalllist.h"

#include "productversion.h"

#include <string.h>
#include <zlib.h>

namespace {

void PutU32(std::vector<unsigned char>& out, DWORD v)
{
    for (int i = 0; i < 4; ++i) out.push_back((unsigned char)(v >> (8 * i)));
}

void AppendText(std::vector<unsigned char>& out, const KXCHAR* p, int n)
{
    for (int i = 0; i < n; ++i) {
        out.push_back((unsigned char)(p[i] & 0xFF));
        out.push_back((unsigned char)((p[i] >> 8) & 0xFF));
    }
}

void AppendLine(std::vector<unsigned char>& out, const KxStringW& str)
{
    AppendText(out, str.GetString(), str.GetLength());
    AppendText(out, KXT("\r\n"), 2);
}

KxStringW Keyed(const char* pszKey, const KxStringW& strValue)
{
    KxStringW str(pszKey);
    str += KXT('=');
    str += strValue;
    return str;
}

}  // namespace

std::vector<unsigned char> UninstallListBytes(const char* titleField, const std::vector<PackageEntry>& entries,
                                              const KxStringW& strVersion)
{
    std::vector<unsigned char> text = {0xFF, 0xFE};
    AppendLine(text, KxStringW(KXT("[FileCount]")));
    KxStringW strCount(KXT("Count="));
    strCount.AppendInt(int(entries.size()));
    AppendLine(text, strCount);
    for (size_t i = 0; i < entries.size(); ++i) {
        KxStringW strSection(KXT("[FileInfo"));
        strSection.AppendInt(int(i));
        strSection += KXT(']');
        AppendLine(text, strSection);
        AppendLine(text, Keyed("relativepath", entries[i].strRelativePath));
        AppendLine(text, Keyed("filename", entries[i].strFileName));
    }
    if (!strVersion.IsEmpty()) {
        AppendLine(text, KxStringW(KXT("[") PACKAGE_PRODUCT_SECTION KXT("]")));
        AppendLine(text, Keyed(PACKAGE_VERSION_KEY, strVersion));
    }
    uLongf nZip = compressBound(uLong(text.size()));
    std::vector<unsigned char> out;
    PutU32(out, DWORD(text.size()));
    out.resize(4 + nZip);
    compress2(out.data() + 4, &nZip, text.data(), uLong(text.size()), Z_BEST_COMPRESSION);
    out.resize(4 + nZip);
    DWORD nBlock = DWORD(out.size());
    AppendTrailer(out, DWORD(text.size()), nBlock, titleField, strlen(titleField), UNINSTALL_LIST_MAGIC);
    return out;
}

void AppendTrailer(std::vector<unsigned char>& out, DWORD nTextLen, DWORD nBlockLen,
                   const char* pTitle, size_t nTitleLen, const char* pszMagic)
{
    size_t nStart = out.size();
    PutU32(out, nTextLen);
    PutU32(out, nBlockLen);
    if (nTitleLen > PACKAGE_TITLE_SIZE - 1) nTitleLen = PACKAGE_TITLE_SIZE - 1;
    out.insert(out.end(), pTitle, pTitle + nTitleLen);
    out.resize(nStart + PACKAGE_TRAILER_SIZE - PACKAGE_MAGIC_SIZE, 0);
    out.insert(out.end(), pszMagic, pszMagic + PACKAGE_MAGIC_SIZE);
}
