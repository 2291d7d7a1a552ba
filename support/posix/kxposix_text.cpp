// Text conversion and character helpers of the Linux Win32 subset.
//
// CP_ACP is GBK (code page 936), converted one character at a time with
// iconv so that a character GBK lacks becomes "?", and bytes that are not
// GBK become "?" too, and the rest of the text still converts.
#include <errno.h>
#include <iconv.h>
#include <string.h>
#include <wctype.h>

#include <string>

#include "kxposix_internal.h"

namespace {

// One iconv descriptor per direction and thread: iconv_t is not thread-safe.
class Converter {
public:
    // iconv_open returns (iconv_t)-1 on failure, which the destructor checks before closing.
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1)) iconv_close(m_cd);
    }
    // Converts one unit of input at in (trying 1 and more bytes); returns the
    // bytes consumed, 0 when no prefix up to maxIn bytes converts.
    size_t One(const char* in, size_t maxIn, char* out, size_t& outLen)
    {
        for (size_t take = 1; take <= maxIn; take++) {
            // The state is reset before each attempt, so a failed shorter try leaves nothing
            // behind.
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
            char* src = const_cast<char*>(in);
            size_t srcLeft = take;
            char* dst = out;
            size_t dstLeft = outLen;
            // A try counts only when the whole prefix is consumed. A two-byte GBK character fails
            // at take 1 with EINVAL and converts at take 2, so One returns 2 and outLen shrinks to
            // the bytes written.
            if (iconv(m_cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1) && srcLeft == 0) {
                outLen -= dstLeft;
                return take;
            }
            if (errno != EINVAL) break;  // only an incomplete sequence may grow
        }
        return 0;
    }

private:
    iconv_t m_cd;
};

Converter& FromGbk()
{
    // Opened on each thread's first use and closed when that thread ends.
    thread_local Converter c("UTF-16LE", "GBK");
    return c;
}

Converter& ToGbk()
{
    thread_local Converter c("GBK", "UTF-16LE");
    return c;
}

// The Win32 output convention: dstLen 0 asks for the size; too small a
// buffer fails with ERROR_INSUFFICIENT_BUFFER.
template <typename CH>
int Deliver(const std::basic_string<CH>& out, CH* dst, int dstLen)
{
    if (dstLen == 0) return static_cast<int>(out.size());
    if (out.size() > static_cast<size_t>(dstLen)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // No terminator is added. When srcLen is -1, the converted terminator is already part of out
    // and is counted.
    out.copy(dst, out.size());
    return static_cast<int>(out.size());
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR src, int srcLen, LPWSTR dst, int dstLen)
{
    // srcLen -1 means terminated text, and its terminator is converted and counted too.
    if (codePage != CP_ACP || !src || srcLen == 0 || srcLen < -1 || dstLen < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t n = srcLen == -1 ? strlen(src) + 1 : static_cast<size_t>(srcLen);
    std::u16string out;
    out.reserve(n);
    for (size_t i = 0; i < n;) {
        unsigned char b = static_cast<unsigned char>(src[i]);
        // ASCII bytes pass through unchanged, without calling iconv.
        if (b < 0x80) {
            out += static_cast<char16_t>(b);
            i++;
            continue;
        }
        char units[8];
        size_t outLen = sizeof units;
        size_t took = FromGbk().One(src + i, n - i < 4 ? n - i : 4, units, outLen);
        // A byte that starts no convertible sequence becomes "?", and the scan resumes at the next
        // byte. One bad byte therefore costs one character.
        if (!took) {
            out += u'?';
            i++;
            continue;
        }
        // The UTF-16LE output bytes are joined low byte first into code units.
        for (size_t k = 0; k + 1 < outLen; k += 2)
            out += static_cast<char16_t>(static_cast<unsigned char>(units[k]) |
                                         static_cast<unsigned char>(units[k + 1]) << 8);
        i += took;
    }
    return Deliver(out, dst, dstLen);
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR src, int srcLen, LPSTR dst, int dstLen,
                        LPCSTR, BOOL* usedDefault)
{
    if (codePage != CP_ACP || !src || srcLen == 0 || srcLen < -1 || dstLen < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t n = srcLen == -1 ? std::char_traits<WCHAR>::length(src) + 1 : static_cast<size_t>(srcLen);
    if (usedDefault) *usedDefault = FALSE;
    std::string out;
    out.reserve(n * 2);
    for (size_t i = 0; i < n;) {
        WCHAR u = src[i];
        if (u < 0x80) {
            out += static_cast<char>(u);
            i++;
            continue;
        }
        // A surrogate pair is one character; GBK has none of them.
        size_t units = (u >= 0xD800 && u < 0xDC00 && i + 1 < n && src[i + 1] >= 0xDC00 && src[i + 1] < 0xE000) ? 2 : 1;
        // The unit is given to iconv as two little-endian bytes, and it counts only if both are
        // consumed.
        char in[4] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8), 0, 0};
        char bytes[8];
        size_t outLen = sizeof bytes;
        // A surrogate pair, a lone surrogate or a character GBK lacks each becomes one "?" and
        // sets *usedDefault. The default-character argument is ignored.
        if (units == 1 && ToGbk().One(in, 2, bytes, outLen) == 2) {
            out.append(bytes, outLen);
        } else {
            out += '?';
            if (usedDefault) *usedDefault = TRUE;
        }
        i += units;
    }
    return Deliver(out, dst, dstLen);
}

std::string KxUtf16ToUtf8(const WCHAR* text, size_t n)
{
    std::string out;
    for (size_t i = 0; i < n; i++) {
        uint32_t c = text[i];
        // A pair is joined into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        // Encodes in one to four bytes depending on the range, so U+00E9 becomes C3 A9.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u16string KxUtf8ToUtf16(const char* text, size_t n)
{
    std::u16string out;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; i < n;) {
        uint32_t c = s[i];
        // The lead byte gives the number of continuation bytes. A value of 4 marks a byte that
        // cannot begin a sequence, either a stray 10xxxxxx or F8 and above.
        size_t extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1
                                  : (c >> 4) == 14  ? 2
                                  : (c >> 3) == 30  ? 3
                                                    : 4;
        bool ok = extra < 4;
        // Keeps only the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three and
        // 0x07 for four.
        c &= extra ? (0x3Fu >> extra) : 0x7Fu;
        for (size_t k = 1; ok && k <= extra; k++) {
            if (i + k >= n || (s[i + k] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (s[i + k] & 0x3F);
        }
        if (c > 0x10FFFF) ok = false;
        // A bad or cut sequence yields one U+FFFD and skips only its lead byte; the bytes after it
        // are examined again.
        if (!ok) {
            out += u'\xFFFD';
            i++;
            continue;
        }
        i += extra + 1;
        // Characters above U+FFFF become a surrogate pair, reversing the joining done in
        // KxUtf16ToUtf8.
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

LPWSTR CharLowerW(LPWSTR text)
{
    for (WCHAR* p = text; *p; p++) {
        // Surrogate halves are left alone: towlower sees whole characters only.
        if (*p < 0xD800 || *p >= 0xE000) {
            wint_t lower = towlower(*p);
            // A lower-case form above U+FFFF would not fit in one unit, so the character is left
            // unchanged.
            if (lower < 0x10000) *p = static_cast<WCHAR>(lower);
        }
    }
    return text;
}

// At the terminator the pointer stays where it is, so repeated calls never pass the end.
LPWSTR CharNextW(LPCWSTR p) { return const_cast<LPWSTR>(*p ? p + 1 : p); }
