// The UTF-8 form of UTF-16 text used by KxProtoBuffer strings.
//
// Each code unit is coded on its own, surrogate halves included. Decoding
// reads a lead byte's continuation bytes only while none of them is the
// terminator: a sequence cut short ends the text there, so nothing past the
// terminator is ever read.
#include "kxstring.h"

namespace {

int UnitBytes(KXCHAR u) { return u < 0x80 ? 1 : u < 0x800 ? 2
                                                          : 3; }

// Length of the sequence led by b (0: the byte yields no unit).
int SequenceBytes(unsigned char b)
{
    if (!(b & 0x80)) return 1;
    if (!(b & 0x20)) return 2;
    if (!(b & 0x10)) return 3;
    return 0;
}

// Decodes the unit at s; advances s. False at a sequence cut short.
bool NextUnit(const unsigned char*& s, KXCHAR& unit, bool& produced)
{
    unsigned char b0 = s[0];
    int n = SequenceBytes(b0);
    produced = n != 0;
    if (n == 0) {
        s++;
        return true;
    }
    for (int k = 1; k < n; k++)
        if (s[k] == 0) return false;
    if (n == 1)
        unit = b0;
    else if (n == 2)
        unit = static_cast<KXCHAR>(((b0 & 0x1F) << 6) + (s[1] & 0x3F));
    else
        unit = static_cast<KXCHAR>(((b0 & 0x0F) << 12) + ((s[1] & 0x3F) << 6) + (s[2] & 0x3F));
    s += n;
    return true;
}

}  // namespace

int Utf8Length(const KXCHAR* text)
{
    int n = 0;
    if (text)
        for (; *text; text++) n += UnitBytes(*text);
    return n;
}

int ToUtf8(const KXCHAR* text, char* out)
{
    unsigned char* o = reinterpret_cast<unsigned char*>(out);
    if (text) {
        for (; *text; text++) {
            unsigned u = *text;
            if (u < 0x80) {
                *o++ = static_cast<unsigned char>(u);
            } else if (u < 0x800) {
                *o++ = static_cast<unsigned char>(0xC0 | (u >> 6));
                *o++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
            } else {
                *o++ = static_cast<unsigned char>(0xE0 | (u >> 12));
                *o++ = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
                *o++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
            }
        }
    }
    *o = 0;
    return static_cast<int>(o - reinterpret_cast<unsigned char*>(out));
}

int Utf8CharCount(const char* utf8)
{
    int count = 0;
    if (!utf8) return 0;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(utf8);
    KXCHAR unit;
    bool produced;
    while (*s && NextUnit(s, unit, produced))
        if (produced) count++;
    return count;
}

int FromUtf8(const char* utf8, KXCHAR* out, int capacity)
{
    if (capacity <= 0) return 0;
    int written = 0;
    if (utf8) {
        const unsigned char* s = reinterpret_cast<const unsigned char*>(utf8);
        KXCHAR unit;
        bool produced;
        while (written < capacity - 1 && *s && NextUnit(s, unit, produced))
            if (produced) out[written++] = unit;
    }
    out[written] = 0;
    return written;
}
