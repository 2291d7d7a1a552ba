// GBK conversion on Linux through iconv (glibc carries the GBK tables).
#include "gbk.h"

#include <iconv.h>

#include <cstdint>

namespace kxpack {

bool TitleToGbk(const std::u16string& strTitle, std::string& strGbk)
{
    strGbk.clear();
    if (strTitle.empty()) return true;
    iconv_t cd = iconv_open("GBK", "UTF-16LE");
    if (cd == iconv_t(-1)) return false;
    std::string in;
    for (char16_t c : strTitle) {
        in += char(c & 0xFF);
        in += char(c >> 8);
    }
    std::string out(strTitle.size() * 4 + 4, '\0');
    char* pIn = &in[0];
    size_t nIn = in.size();
    char* pOut = &out[0];
    size_t nOut = out.size();
    // Plain iconv fails with EILSEQ on a character GBK lacks: no silent '?'.
    size_t r = iconv(cd, &pIn, &nIn, &pOut, &nOut);
    iconv_close(cd);
    if (r == size_t(-1) || nIn != 0) return false;
    out.resize(out.size() - nOut);
    strGbk = out;
    return true;
}

}  // namespace kxpack

namespace kxpack {

bool GbkToTitle(const std::string& strGbk, std::u16string& strTitle)
{
    strTitle.clear();
    if (strGbk.empty()) return true;
    iconv_t cd = iconv_open("UTF-16LE", "GBK");
    if (cd == iconv_t(-1)) return false;
    std::string in = strGbk;
    std::string out(in.size() * 2 + 4, '\0');
    char* pIn = &in[0];
    size_t nIn = in.size();
    char* pOut = &out[0];
    size_t nOut = out.size();
    size_t r = iconv(cd, &pIn, &nIn, &pOut, &nOut);
    iconv_close(cd);
    if (r == size_t(-1) || nIn != 0) return false;
    out.resize(out.size() - nOut);
    for (size_t i = 0; i + 1 < out.size(); i += 2)
        strTitle += char16_t(uint8_t(out[i]) | uint8_t(out[i + 1]) << 8);
    return true;
}

}  // namespace kxpack
