// The version read from a version resource block, and the blocks that give none.
#include "enginetest.h"
#include "versioninfo.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kxtest;

namespace {

void PutWord(std::vector<unsigned char>& b, size_t at, unsigned n)
{
    b[at] = static_cast<unsigned char>(n);
    b[at + 1] = static_cast<unsigned char>(n >> 8);
}

void PutDword(std::vector<unsigned char>& b, size_t at, unsigned n)
{
    PutWord(b, at, n & 0xFFFF);
    PutWord(b, at + 2, n >> 16);
}

// A block as a resource compiler lays it out, with file version 9.9.9.9 and
// product version 1.20.300.4000, followed by an (empty) child area.
std::vector<unsigned char> Block()
{
    std::vector<unsigned char> b(40 + 52 + 8, 0);
    PutWord(b, 0, unsigned(b.size()));
    PutWord(b, 2, 52);
    const char key[] = "VS_VERSION_INFO";
    for (size_t i = 0; i < sizeof(key); ++i) PutWord(b, 6 + 2 * i, static_cast<unsigned char>(key[i]));
    PutDword(b, 40, 0xFEEF04BD);
    PutDword(b, 44, 0x00010000);
    PutDword(b, 48, 0x00090009);
    PutDword(b, 52, 0x00090009);
    PutDword(b, 56, (1u << 16) | 20);
    PutDword(b, 60, (300u << 16) | 4000);
    return b;
}

TEST(VersionInfo, ProductVersionOfTheFixedPart)
{
    std::vector<unsigned char> b = Block();
    EXPECT_EQ(u"1.20.300.4000", U16(VersionFromResource(b.data(), b.size()).GetString()));
}

TEST(VersionInfo, DamagedBlocksGiveNone)
{
    const struct {
        const char* pszWhat;
        size_t nAt;
        unsigned char byte;
    } damages[] = {
        {"length beyond the block", 1, 0xFF},
        {"length too short for the fixed part", 0, 20},
        {"no fixed part", 2, 0},
        {"wrong key", 6, 'X'},
        {"key not terminated", 36, 'X'},
        {"wrong signature", 40, 0},
    };
    for (const auto& d : damages) {
        std::vector<unsigned char> b = Block();
        if (d.nAt == 0) b[1] = 0;
        b[d.nAt] = d.byte;
        EXPECT_TRUE(VersionFromResource(b.data(), b.size()).IsEmpty()) << d.pszWhat;
    }
    std::vector<unsigned char> b = Block();
    for (size_t n : {size_t(0), size_t(40), size_t(91)})
        EXPECT_TRUE(VersionFromResource(b.data(), n).IsEmpty()) << "cut to " << n;
    EXPECT_TRUE(VersionFromResource(nullptr, 100).IsEmpty());
}

}  // namespace
