// GBK conversion on Windows: code page 936 named explicitly, whatever the
// ANSI code page of the building machine.
#include "gbk.h"

#include <windows.h>

namespace kxpack {

// Works in two passes. The first has no buffer: it measures the GBK length and sets bUsedDefault
// when any character would need the default character. WC_NO_BEST_FIT_CHARS rules out lookalike
// substitutes, so such a character makes the call fail instead of mapping to something near.
bool TitleToGbk(const std::u16string& strTitle, std::string& strGbk)
{
    strGbk.clear();
    if (strTitle.empty()) return true;
    const wchar_t* p = reinterpret_cast<const wchar_t*>(strTitle.c_str());
    int n = int(strTitle.size());
    BOOL bUsedDefault = FALSE;
    int nLen = WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, p, n, nullptr, 0, nullptr, &bUsedDefault);
    if (nLen <= 0 || bUsedDefault) return false;
    strGbk.resize(nLen);
    // The second pass fills the sized string. Its flag is checked once more and decides the
    // result.
    WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, p, n, &strGbk[0], nLen, nullptr, &bUsedDefault);
    return !bUsedDefault;
}

}  // namespace kxpack

namespace kxpack {

bool GbkToTitle(const std::string& strGbk, std::u16string& strTitle)
{
    strTitle.clear();
    if (strGbk.empty()) return true;
    // With MB_ERR_INVALID_CHARS the call returns 0 on bytes that are not valid code page 936 text,
    // so n <= 0 covers them.
    int n = MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, strGbk.data(), int(strGbk.size()), nullptr, 0);
    if (n <= 0) return false;
    std::wstring w(size_t(n), L'\0');
    MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, strGbk.data(), int(strGbk.size()), &w[0], n);
    // wchar_t is 16 bits on Windows, so each unit copies across unchanged.
    strTitle.assign(w.begin(), w.end());
    return true;
}

}  // namespace kxpack
