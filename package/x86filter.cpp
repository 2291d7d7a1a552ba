/*
 * Turns the relative displacements of x86 CALL and JMP instructions into absolute positions and
 * back, in place. Filter walks the buffer a byte at a time; at an E8 or E9 whose next four bytes,
 * read little-endian, lie within +-16 MB, it adds the next instruction's position in the file
 * (nStart plus offset plus 5) when encoding, or subtracts it when decoding. It keeps the result as
 * 25 bits sign-extended and then skips the whole site. Encode and decode share that walk and
 * differ only in the sign.
 */
#include "x86filter.h"

namespace {

const unsigned kOpcodeCall = 0xE8;
const unsigned kOpcodeJmp = 0xE9;
const size_t kSiteLen = 5;  // opcode and 32-bit displacement

unsigned long Get32(const unsigned char* p)
{
    return static_cast<unsigned long>(p[0]) | static_cast<unsigned long>(p[1]) << 8 |
           static_cast<unsigned long>(p[2]) << 16 | static_cast<unsigned long>(p[3]) << 24;
}

void Put32(unsigned char* p, unsigned long v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Whether a displacement lies within +-16 MB: bits 24 to 31 all equal.
bool IsNear(unsigned long v)
{
    unsigned top = (v >> 24) & 0xFF;
    return top == 0 || top == 0xFF;
}

// v's low 25 bits, sign-extended from bit 24 to 32 bits.
unsigned long Near(unsigned long v)
{
    // Example: 0x00FFFFF0 plus 0x20 is 0x01000010; bit 24 is set, so the result is 0xFF000010,
    // whose top byte still passes IsNear.
    v &= 0x01FFFFFFul;
    return (v & 0x01000000ul) ? (v | 0xFE000000ul) : v;
}

void Filter(unsigned char* pData, size_t nLen, unsigned long long nStart, bool bEncode)
{
    size_t i = 0;
    // Fewer than five bytes left cannot hold a site, so a trailing opcode is left as it is.
    while (i + kSiteLen <= nLen) {
        unsigned op = pData[i];
        unsigned long v = Get32(pData + i + 1);
        if ((op == kOpcodeCall || op == kOpcodeJmp) && IsNear(v)) {
            // Truncated to 32 bits, so the sums wrap modulo 2^32 the same way on both sides.
            unsigned long nNext = static_cast<unsigned long>(nStart + i + kSiteLen);
            Put32(pData + i + 1, Near(bEncode ? v + nNext : v - nNext));
            // The converted displacement is skipped, so its bytes are never read as opcodes.
            i += kSiteLen;
        } else {
            ++i;
        }
    }
}

}  // namespace

void X86Encode(unsigned char* pData, size_t nLen, unsigned long long nStart)
{
    Filter(pData, nLen, nStart, true);
}

void X86Decode(unsigned char* pData, size_t nLen, unsigned long long nStart)
{
    Filter(pData, nLen, nStart, false);
}
