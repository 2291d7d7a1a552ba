/*
 * Converts between UTF-8 and UTF-16 one code point at a time and never fails: each malformed unit
 * becomes U+FFFD, so every input yields a string. The KXCHAR overload copies the zero-terminated
 * units into a u16string and reuses the u16string encoder.
 */
#include "textconv.h"

#include <cstdint>

namespace kxpack {

std::u16string Utf8ToUtf16(const std::string& s)
{
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        uint8_t b = uint8_t(s[i]);
        // This is the number of continuation bytes the lead byte announces. A stray continuation
        // byte, or a lead of 0xF8 and above, gives -1.
        int nMore = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1
                               : (b & 0xF0) == 0xE0   ? 2
                               : (b & 0xF8) == 0xF0   ? 3
                                                      : -1;
        uint32_t cp = nMore == 0 ? b : nMore == 1 ? (b & 0x1F)
                                   : nMore == 2   ? (b & 0x0F)
                                                  : (b & 0x07);
        // The whole sequence must lie inside the string. For "\xE2\x82" (nMore 2, i 0, size 2), 0
        // + 2 < 2 fails.
        bool bOk = nMore >= 0 && i + size_t(nMore) < s.size();
        for (int k = 1; bOk && k <= nMore; ++k) {
            uint8_t c = uint8_t(s[i + size_t(k)]);
            if ((c & 0xC0) != 0x80) bOk = false;
            cp = cp << 6 | (c & 0x3F);
        }
        // Only the lead byte is replaced and skipped, so each continuation byte of a cut sequence
        // then fails on its own lead test and becomes U+FFFD too.
        if (!bOk || cp > 0x10FFFF) {
            out += char16_t(0xFFFD);
            ++i;
            continue;
        }
        i += size_t(nMore) + 1;
        // For U+1F600, cp - 0x10000 is 0xF600. That gives a high unit of 0xD800 + 0x3D = 0xD83D
        // and a low unit of 0xDC00 + 0x200 = 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out += char16_t(cp);
        }
    }
    return out;
}

std::string Utf16ToUtf8(const std::u16string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t cp = s[i];
        // A high surrogate followed by a low one joins into one code point and consumes both
        // units. A lone surrogate of either kind becomes U+FFFD.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000)
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[++i] - 0xDC00);
        else if (cp >= 0xD800 && cp < 0xE000)
            cp = 0xFFFD;
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | cp >> 6);
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | cp >> 12);
            out += char(0x80 | (cp >> 6 & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | cp >> 18);
            out += char(0x80 | (cp >> 12 & 0x3F));
            out += char(0x80 | (cp >> 6 & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

std::string Utf16ToUtf8(const KXCHAR* p)
{
    std::u16string s;
    // A null p ends the loop before any read and gives an empty string.
    for (; p && *p; ++p) s += char16_t(*p);
    return Utf16ToUtf8(s);
}

}  // namespace kxpack
