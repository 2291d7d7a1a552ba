// The version read from a version resource block, and from a program's
// resource directory, and the blocks and programs that give none.
#include "enginetest.h"
#include "peversion.h"
#include "versioninfo.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kxtest;

namespace {

// Product version 1.20.300.4000.
Bytes Block()
{
    // Each argument packs two parts, with the high 16 bits first. (1 << 16) | 20 reads as 1.20,
    // and (300 << 16) | 4000 reads as 300.4000. Together they give the 1.20.300.4000 expected
    // below.
    return VersionBlock((1u << 16) | 20, (300u << 16) | 4000);
}

TEST(VersionInfo, ProductVersionOfTheFixedPart)
{
    Bytes b = Block();
    EXPECT_EQ(u"1.20.300.4000", U16(VersionFromResource(b.data(), b.size()).GetString()));
}

TEST(VersionInfo, DamagedBlocksGiveNone)
{
    // Each row changes one byte of an otherwise good block, so a row's failure comes from that
    // byte alone.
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
        Bytes b = Block();
        // The row at offset 0 first clears the byte after it. The two bytes at the start then hold
        // 20 and 0, so the length reads as exactly 20 rather than 20 plus the untouched high byte.
        if (d.nAt == 0) b[1] = 0;
        b[d.nAt] = d.byte;
        EXPECT_TRUE(VersionFromResource(b.data(), b.size()).IsEmpty()) << d.pszWhat;
    }
    Bytes b = Block();
    // The bytes stay whole and only the size passed shrinks, so each failure comes from the size
    // limit alone.
    for (size_t n : {size_t(0), size_t(40), size_t(91)})
        EXPECT_TRUE(VersionFromResource(b.data(), n).IsEmpty()) << "cut to " << n;
    // A null pointer with a nonzero size must give an empty version without reading.
    EXPECT_TRUE(VersionFromResource(nullptr, 100).IsEmpty());
}

// The program's bytes from memory, as kxpack reads them from its file.
class MemoryBytes final : public IPeBytes {
public:
    // It keeps only a reference, so the Bytes must outlive the object; VersionOfPe keeps both
    // inside one call.
    explicit MemoryBytes(const Bytes& b) : m_b(b) {}
    bool ReadAt(uint32_t nOffset, void* pOut, uint32_t nSize) override
    {
        // Testing nOffset first means m_b.size() - nOffset cannot wrap. The subtraction also
        // avoids adding nOffset + nSize, which could overflow in 32 bits. With 100 bytes, offset
        // 90 and size 20, 20 > 10 refuses the read.
        if (nOffset > m_b.size() || nSize > m_b.size() - nOffset) return false;
        std::copy(m_b.begin() + nOffset, m_b.begin() + nOffset + nSize, static_cast<uint8_t*>(pOut));
        return true;
    }

private:
    const Bytes& m_b;
};

std::u16string VersionOfPe(const Bytes& b)
{
    MemoryBytes bytes(b);
    return U16(ProgramVersionOfPe(bytes).GetString());
}

TEST(VersionInfo, ProductVersionOfAProgramFile)
{
    for (bool bPlus : {false, true})
        EXPECT_EQ(u"1.20.300.4000", VersionOfPe(PeWithVersion(bPlus, (1u << 16) | 20, (300u << 16) | 4000)))
            << (bPlus ? "PE32+" : "PE32");
    // A high part of 9 has 0 in its upper 16 bits and 9 in its lower, so it reads as 0.9.
    EXPECT_EQ(u"0.9.0.0", VersionOfPe(PeWithVersion(false, 9, 0)));
}

TEST(VersionInfo, ProgramsWithoutAVersionOrDamagedGiveNone)
{
    // In a PE32 optional header the data directories start at offset 96, and each takes 8 bytes.
    // Index 2 is the resource directory, so this is where its address sits.
    const size_t kDirectory = kPeOptionalAt + 96 + 2 * 8;
    const struct {
        const char* pszWhat;
        size_t nAt;
        uint32_t nValue;
    } damages[] = {
        {"not MZ", 0, 0},
        {"no PE signature", 0x40, 0x4551},
        {"neither PE32 nor PE32+", kPeOptionalAt, 0x10C},
        {"no resource directory", kDirectory, 0},
        {"resource directory outside every section", kDirectory, 0x5000},
        {"no RT_VERSION", kPeResourceAt + 16, 3},
        {"no id 1", kPeResourceAt + 0x18 + 16, 2},
        {"type entry names no directory", kPeResourceAt + 20, 0x18},
        {"language entry is a directory", kPeResourceAt + 0x30 + 20, 0x80000048},
        {"block beyond its section", kPeVersionDataEntryAt + 4, 0x300},
        {"block longer than a version block can be", kPeVersionDataEntryAt + 4, 0x7FFFFFFF},
        {"block address outside every section", kPeVersionDataEntryAt, 0x9000},
        {"damaged block", kPeVersionBlockAt + 40, 0},
    };
    for (const auto& d : damages) {
        // Each row starts from a fresh, valid program that would give 1.0.0.0. The one 32-bit
        // value written is then the only cause of the empty result.
        Bytes b = PeWithVersion(false, 0x10000, 0);
        PutU32At(b, d.nAt, d.nValue);
        EXPECT_EQ(u"", VersionOfPe(b)) << d.pszWhat;
    }
    Bytes b = PeWithVersion(false, 0x10000, 0);
    // Each cut copies a prefix: 0 bytes, 0x100 bytes, and one that ends 50 bytes into the version
    // block.
    for (size_t n : {size_t(0), size_t(0x100), kPeVersionBlockAt + 50}) {
        Bytes cut(b.begin(), b.begin() + long(n));
        EXPECT_EQ(u"", VersionOfPe(cut)) << "cut to " << n;
    }
    // A stub with no resources must give an empty version, not a failure of the test.
    EXPECT_EQ(u"", VersionOfPe(PeStub(false))) << "no resources";
}

}  // namespace
