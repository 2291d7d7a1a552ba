// The writing side of the uninstaller's list, apart from the reader so that
// the uninstaller program carries no compressor.
#include "uninstalllist.h"

#include "packagetrailer.h"
#include "productversion.h"

#include <string.h>
#include <zlib.h>

namespace {

// Writes each UTF-16 unit low byte first, giving the UTF-16LE text the list holds; n counts units,
// not bytes, so two units add four bytes.
void AppendText(std::vector<unsigned char>& out, const KXCHAR* p, int n)
{
    for (int i = 0; i < n; ++i) {
        out.push_back((unsigned char)(p[i] & 0xFF));
        out.push_back((unsigned char)((p[i] >> 8) & 0xFF));
    }
}

// Every line, section header or key, ends in CR LF.
void AppendLine(std::vector<unsigned char>& out, const KxStringW& str)
{
    AppendText(out, str.GetString(), str.GetLength());
    AppendText(out, KXT("\r\n"), 2);
}

// Builds "key=value" lines: "relativepath" and "bin" give "relativepath=bin".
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
    // The text opens with the UTF-16LE byte order mark FF FE, ahead of "[FileCount]".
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
    // An empty version writes no product section at all, which keeps empty meaning no version.
    if (!strVersion.IsEmpty()) {
        AppendLine(text, KxStringW(KXT("[") PACKAGE_PRODUCT_SECTION KXT("]")));
        AppendLine(text, Keyed(PACKAGE_VERSION_KEY, strVersion));
    }
    // compressBound is the largest stream compress2 can make from this text, so the buffer behind
    // the 4-byte inflated length has room for it; compress2 then lowers nZip to the stream's real
    // size, and the second resize cuts the spare bytes.
    uLongf nZip = compressBound(uLong(text.size()));
    std::vector<unsigned char> out;
    AppendLe32(out, uint32_t(text.size()));
    out.resize(4 + nZip);
    compress2(out.data() + 4, &nZip, text.data(), uLong(text.size()), Z_BEST_COMPRESSION);
    out.resize(4 + nZip);
    // The block length counts the length prefix as well: a 300-byte stream gives 304, and the
    // trailer records it beside the text's length.
    DWORD nBlock = DWORD(out.size());
    AppendTrailer(out, DWORD(text.size()), nBlock, titleField, strlen(titleField), UNINSTALL_LIST_MAGIC);
    return out;
}
