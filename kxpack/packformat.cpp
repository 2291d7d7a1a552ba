/*
 * Turns a package's manifest and trailer into byte vectors and supplies the little-endian helpers
 * they use. ManifestText assembles the whole text as UTF-16 in memory, one section after another,
 * then writes it out behind a byte-order mark. Numbers go in as decimal ASCII widened unit by
 * unit. Trailer hands its fields on to AppendTrailer.
 */
#include "packformat.h"

#include "packagetrailer.h"
#include "productversion.h"

namespace kxpack {

void PutU32(Bytes& out, uint32_t v)
{
    AppendLe32(out, v);
}

void PutU16(Bytes& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

uint32_t GetU32(const uint8_t* p)
{
    // Little-endian: bytes 01 02 03 04 read as 0x04030201.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t GetU16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

namespace {

void AppendAscii(std::u16string& s, const std::string& a)
{
    // Widens byte by byte, so only ASCII input comes out as the same characters.
    for (char c : a) s += char16_t(uint8_t(c));
}

void AppendLine(std::u16string& s, const std::string& key, const std::u16string& value)
{
    AppendAscii(s, key);
    s += u'=';
    s += value;
    s += u"\r\n";
}

std::u16string Num(int64_t v)
{
    std::u16string s;
    AppendAscii(s, std::to_string(v));
    return s;
}

}  // namespace

Bytes ManifestText(const std::vector<ManifestEntry>& entries, const std::u16string& strVersion,
                  const std::vector<ManifestSection>& extra)
{
    std::u16string text;
    text += u"[FileCount]\r\n";
    // Entries include the stub, so two packed files give Count=3 and the sections [FileInfo0] to
    // [FileInfo2].
    AppendLine(text, "Count", Num(int64_t(entries.size())));
    for (size_t i = 0; i < entries.size(); ++i) {
        const ManifestEntry& e = entries[i];
        text += u"\r\n";
        AppendAscii(text, "[FileInfo" + std::to_string(i) + "]\r\n");
        AppendLine(text, "index", Num(e.nIndex));
        AppendLine(text, "filepos", Num(e.nFilePos));
        AppendLine(text, "filesourcelen", Num(e.nSourceLen));
        AppendLine(text, "fileziplen", Num(e.nZipLen));
        AppendLine(text, "relativepath", e.strRelativePath);
        AppendLine(text, "filename", e.strFileName);
    }
    // With no version the product section is left out entirely.
    if (!strVersion.empty()) {
        AppendAscii(text, "\r\n[" PACKAGE_PRODUCT_SECTION "]\r\n");
        AppendLine(text, PACKAGE_VERSION_KEY, strVersion);
    }
    for (const ManifestSection& section : extra) {
        text += u"\r\n";
        AppendAscii(text, "[" + section.strName + "]\r\n");
        for (const auto& kv : section.values) {
            std::u16string value;
            AppendAscii(value, kv.second);
            AppendLine(text, kv.first, value);
        }
    }
    // FF FE is the UTF-16LE byte-order mark; each unit then follows low byte first.
    Bytes out = {0xFF, 0xFE};
    out.reserve(2 + text.size() * 2);
    for (char16_t c : text) PutU16(out, uint16_t(c));
    return out;
}

Bytes Trailer(uint32_t iIniFileLen, uint32_t nZipLen, const std::string& titleBytes,
              const char* pszMagic)
{
    Bytes out;
    AppendTrailer(out, iIniFileLen, nZipLen, titleBytes.data(), titleBytes.size(), pszMagic);
    return out;
}

}  // namespace kxpack
