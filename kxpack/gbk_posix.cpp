// GBK conversion on Linux through iconv (glibc carries the GBK tables).
#include "gbk.h"

#include <iconv.h>

#include <cstdint>

namespace kxpack {

namespace {

// Converts all of strIn or nothing.  Plain iconv fails with EILSEQ on a
// character the target lacks: no silent '?'.
bool Iconv(const char* pszTo, const char* pszFrom, std::string strIn, size_t nOutCapacity, std::string& strOut)
{
    iconv_t cd = iconv_open(pszTo, pszFrom);
    if (cd == iconv_t(-1)) return false;
    strOut.assign(nOutCapacity, '\0');
    char* pIn = &strIn[0];
    size_t nIn = strIn.size();
    char* pOut = &strOut[0];
    size_t nOut = strOut.size();
    size_t r = iconv(cd, &pIn, &nIn, &pOut, &nOut);
    iconv_close(cd);
    if (r == size_t(-1) || nIn != 0) return false;
    strOut.resize(strOut.size() - nOut);
    return true;
}

}  // namespace

bool TitleToGbk(const std::u16string& strTitle, std::string& strGbk)
{
    strGbk.clear();
    if (strTitle.empty()) return true;
    std::string in;
    for (char16_t c : strTitle) {
        in += char(c & 0xFF);
        in += char(c >> 8);
    }
    std::string out;
    if (!Iconv("GBK", "UTF-16LE", in, strTitle.size() * 4 + 4, out)) return false;
    strGbk = out;
    return true;
}

bool GbkToTitle(const std::string& strGbk, std::u16string& strTitle)
{
    strTitle.clear();
    if (strGbk.empty()) return true;
    std::string out;
    if (!Iconv("UTF-16LE", "GBK", strGbk, strGbk.size() * 2 + 4, out)) return false;
    for (size_t i = 0; i + 1 < out.size(); i += 2)
        strTitle += char16_t(uint8_t(out[i]) | uint8_t(out[i + 1]) << 8);
    return true;
}

}  // namespace kxpack
