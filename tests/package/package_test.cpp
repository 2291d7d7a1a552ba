// UncompressBlock and the manifest reader on their own.
#include "enginetest.h"
#include "package.h"
#include "titlefield.h"

#include <gtest/gtest.h>

using namespace kxtest;

namespace {

// CompressBlock's output begins with the stored source length; overwriting it lets a test make
// that length disagree with the stream.
Bytes Block(const Bytes& data, uint32_t nStored)
{
    Bytes block;
    EXPECT_TRUE(kxpack::CompressBlock(data.data(), data.size(), block));
    PutU32At(block, 0, nStored);
    return block;
}

// The buffer always holds 65536 bytes, so the capacity passed in, not the buffer, limits
// UncompressBlock; pnOut receives the length it reports back.
unsigned long Inflate(const Bytes& block, unsigned long nCapacity, unsigned long* pnOut = nullptr)
{
    Bytes out(65536);
    unsigned long nCap = nCapacity;
    unsigned long r = UncompressBlock(block.data(), (unsigned long)block.size(), out.data(), &nCap);
    if (pnOut) *pnOut = nCap;
    return r;
}

TEST(UncompressBlock, Results)
{
    Bytes data = Pattern(32768, 1);
    unsigned long nOut = 0;
    EXPECT_EQ(32768u, Inflate(Block(data, 32768), 32768, &nOut));
    EXPECT_EQ(32768u, nOut);
    // The stored length must match what the stream gives.
    EXPECT_EQ(0u, Inflate(Block(data, 32767), 32768, &nOut));
    EXPECT_EQ(32768u, nOut);
    // More than the capacity fails.
    EXPECT_EQ(0u, Inflate(Block(Pattern(40000, 2), 40000), 32768));
    // A damaged stream fails.
    Bytes bad = Block(data, 32768);
    for (size_t i = 10; i < 30; ++i) bad[i] ^= 0xFF;
    EXPECT_EQ(0u, Inflate(bad, 32768));
    // Too short to hold a stream.
    EXPECT_EQ(0u, Inflate(Bytes{5, 0, 0, 0, 0x78}, 32768));
    EXPECT_EQ(0u, Inflate(Bytes{5, 0, 0}, 32768));
}

TEST(UncompressBlock, WithoutOutputReturnsTheStoredLength)
{
    Bytes block = Block(Pattern(100, 1), 1234);
    unsigned long nCap = 0;
    EXPECT_EQ(1234u, UncompressBlock(block.data(), (unsigned long)block.size(), nullptr, &nCap));
    unsigned char out[8];
    // A zero capacity also returns the stored length without inflating.
    EXPECT_EQ(1234u, UncompressBlock(block.data(), (unsigned long)block.size(), out, &nCap));
}

TEST(PackageFile, TitleFieldOfAPackage)
{
    TempDir tmp;
    fs::path pkg = BuildPackage(tmp, {}, u"产品名;第二;third");
    PackageFile f;
    std::u16string p = pkg.u16string();
    ASSERT_TRUE(f.Open(reinterpret_cast<const KXCHAR*>(p.c_str())));
    // One byte past PACKAGE_TITLE_SIZE for the terminating NUL.
    char title[PACKAGE_TITLE_SIZE + 1];
    ReadTitleField(f, title);
    EXPECT_EQ(Ansi(u"产品名;第二;third"), std::string(title));
    std::vector<unsigned char> text;
    EXPECT_EQ(MANIFEST_OK, ReadManifest(f, text));
    // The manifest text starts with the UTF-16LE byte order mark FF FE.
    EXPECT_EQ(0xFF, text[0]);
    EXPECT_EQ(0xFE, text[1]);
}

}  // namespace
