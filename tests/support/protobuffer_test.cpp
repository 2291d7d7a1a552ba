/*
 * Tests KxProtoBuffer, a cursor over a byte buffer in read or write mode that throws
 * KX_PB_READ_ERROR or KX_PB_WRITE_ERROR as a long when a range check fails. It covers
 * variable-length unsigned integers of one to five bytes, and strings written as a byte count
 * followed by UTF-8 bytes. It also covers overflow-proof range checks, null buffers that only
 * count, and raw values in machine order; after each refused call the tests check that the
 * position has not moved.
 */
#include <limits.h>
#include <string.h>

#include <string>
#include <vector>

#include "kxprotobuffer.h"
#include "kxtest.h"

namespace {

// The error a call raises, or 0 when it returns.
template <typename F>
long ErrorOf(F f)
{
    // Only a thrown long is caught; any other exception escapes and fails the test.
    try {
        f();
    } catch (long e) {
        return e;
    }
    return 0;
}

}  // namespace

TEST(ProtoBuffer, VarUIntForms)
{
    struct {
        UINT value;
        std::string bytes;
    } cases[] = {
        {0, std::string(1, '\0')},
        {127, "\x7F"},
        {128, "\x80\x80"},
        {0x3FFF, "\xBF\xFF"},
        {0x4000, std::string("\xC0\x40\x00", 3)},
        {0x1FFFFF, "\xDF\xFF\xFF"},
        {0x200000, std::string("\xE0\x20\x00\x00", 4)},
        {0xFFFFFFF, "\xEF\xFF\xFF\xFF"},
        {0x10000000, std::string("\xF0\x10\x00\x00\x00", 5)},
        {0xFFFFFFFF, "\xF0\xFF\xFF\xFF\xFF"},
    };
    // Each value is written into an 8-byte buffer, compared byte for byte and read back, and
    // reading must consume exactly as many bytes as writing produced.
    for (auto& c : cases) {
        BYTE data[8] = {};
        KxProtoBuffer out(data, sizeof data, false);
        EXPECT_EQ(static_cast<int>(c.bytes.size()), out.WriteVarUInt(c.value));
        EXPECT_EQ(c.bytes, std::string(reinterpret_cast<char*>(data), out.GetPosition())) << c.value;
        KxProtoBuffer in(data, out.GetPosition(), true);
        EXPECT_EQ(c.value, in.ReadVarUInt());
        EXPECT_EQ(out.GetPosition(), in.GetPosition());
    }
}

TEST(ProtoBuffer, ReadVarUIntRefusesBadOrCutForms)
{
    struct {
        std::string bytes;
    } cases[] = {{"\xF1\x00\x00\x00\x00"}, {"\xFF\x00\x00\x00\x00"}, {"\x80"}, {"\xE0\x01\x02"}, {"\xF0\x01"}, {""}};
    for (auto& c : cases) {
        std::vector<BYTE> data(c.bytes.begin(), c.bytes.end());
        KxProtoBuffer in(data.data(), static_cast<int>(data.size()), true);
        // Every refused form throws before moving the cursor, so the position is still 0.
        EXPECT_EQ(KX_PB_READ_ERROR, ErrorOf([&] { in.ReadVarUInt(); }));
        EXPECT_EQ(0, in.GetPosition());
    }
}

TEST(ProtoBuffer, Strings)
{
    struct {
        KxText text;
        std::string bytes;
    } cases[] = {
        {KXT(""), std::string(1, '\0')},
        {KXT("\u4E2D"), "\x03\xE4\xB8\xAD"},
        {KXT("ab"), "\x02"
                    "ab"},
        {KxText(50, KXCHAR(0x4E2D)), "\x80\x96" + std::string(50 * 3, 'x')},  // 150 bytes: two-byte count
    };
    // The count is the UTF-8 byte count, not the code-unit count: 50 CJK characters take 150
    // bytes, which needs a two-byte count.
    for (auto& c : cases) {
        BYTE data[256] = {};
        KxProtoBuffer out(data, sizeof data, false);
        out.WriteString(c.text.c_str());
        ASSERT_EQ(static_cast<int>(c.bytes.size()), out.GetPosition());
        // The long case fills its expected bytes with 'x' only to get the length right, so only
        // the two count bytes are compared.
        if (c.bytes.find('x') == std::string::npos)
            EXPECT_EQ(c.bytes, std::string(reinterpret_cast<char*>(data), out.GetPosition()));
        else
            EXPECT_EQ(c.bytes.substr(0, 2), std::string(reinterpret_cast<char*>(data), 2));
        KxProtoBuffer in(data, out.GetPosition(), true);
        KxStringW back(KXT("old"));
        // ReadString returns the code units read plus one for a terminator, and it replaces the
        // old contents.
        EXPECT_EQ(static_cast<int>(c.text.size()) + 1, in.ReadString(back));
        EXPECT_EQ(c.text, Text(back));
    }
    BYTE data[4] = {0xFF};
    KxProtoBuffer out(data, sizeof data, false);
    // A null string is written as a zero count, one byte, overwriting the 0xFF placed there first.
    out.WriteString(nullptr);
    EXPECT_EQ(1, out.GetPosition());
    EXPECT_EQ(0, data[0]);
}

TEST(ProtoBuffer, ReadStringStopsAtAZeroByte)
{
    BYTE data[] = {5, 'a', 'b', 0, 'c', 'd'};
    KxProtoBuffer in(data, sizeof data, true);
    KxStringW out;
    // The text ends at the zero byte, so two characters give 3, yet the cursor still skips all 5
    // announced bytes.
    EXPECT_EQ(3, in.ReadString(out));
    EXPECT_EQ(KxText(KXT("ab")), Text(out));
    EXPECT_EQ(6, in.GetPosition());  // the whole field is consumed
}

TEST(ProtoBuffer, ReadStringEndsAtADecodedZeroUnit)
{
    struct {
        std::vector<BYTE> bytes;
        KxText text;
    } cases[] = {
        {{2, 0xC0, 0x80}, KXT("")},
        {{3, 0x80, 0x80, 0x00}, KXT("")},
        {{4, 'a', 0xC0, 0x80, 'b'}, KXT("a")},
    };
    for (auto& c : cases) {
        KxProtoBuffer in(c.bytes.data(), static_cast<int>(c.bytes.size()), true);
        KxStringW out(KXT("old"));
        // Once a decoded unit is zero the text stops there, even if more bytes follow in the
        // field.
        EXPECT_EQ(static_cast<int>(c.text.size()) + 1, in.ReadString(out));
        EXPECT_EQ(c.text, Text(out));
        EXPECT_EQ(KxStrLen(out), out.GetLength());
        // Capacity equal to length shows that the block is sized to the text before the zero, not
        // to the field.
        EXPECT_EQ(out.GetLength(), out.GetCapacity());
        EXPECT_EQ(static_cast<int>(c.bytes.size()), in.GetPosition());
    }
}

TEST(ProtoBuffer, ReadStringChecksTheRangeFirst)
{
    struct {
        std::vector<BYTE> bytes;
    } cases[] = {
        {{10, 'a', 'b', 'c', 'd'}},             // 10 announced, 4 remain
        {{0xF0, 0x7F, 0xFF, 0xFF, 0xFF, 'a'}},  // INT_MAX bytes announced
        {{0xF0, 0xFF, 0xFF, 0xFF, 0xF0, 'a'}},  // beyond 2^31: negative as an int
    };
    for (auto& c : cases) {
        KxProtoBuffer in(c.bytes.data(), static_cast<int>(c.bytes.size()), true);
        KxStringW out(KXT("kept"));
        // The count is checked against the remaining bytes before anything is read, so the error
        // leaves the cursor at 0 and out untouched.
        EXPECT_EQ(KX_PB_READ_ERROR, ErrorOf([&] { in.ReadString(out); }));
        EXPECT_EQ(0, in.GetPosition());
        EXPECT_EQ(KxText(KXT("kept")), Text(out));
    }
}

TEST(ProtoBuffer, CheckRefusesOverflowAndNegativeRanges)
{
    BYTE data[100];
    struct {
        int offset, count;
        bool ok;
    } cases[] = {
        {0, 100, true},
        {100, 0, true},
        {99, 1, true},
        {0, 101, false},
        {-1, 1, false},
        {1, -1, false},
        {50, INT_MIN, false},
        // offset + count wraps to a small value in 32 bits.
        {INT_MAX, 2, false},
        {2, INT_MAX, false},
        {INT_MAX, INT_MAX, false},
    };
    // The same cases run in both modes; only the error code differs.
    for (bool reading : {true, false}) {
        KxProtoBuffer b(data, sizeof data, reading);
        for (auto& c : cases) {
            // On success Check returns offset + count, and the expected sum is formed in 64 bits
            // so it cannot wrap; on failure the throw skips this comparison.
            long error = ErrorOf([&] { EXPECT_EQ(static_cast<long long>(c.offset) + c.count, b.Check(c.offset, c.count)); });
            EXPECT_EQ(c.ok ? 0 : reading ? KX_PB_READ_ERROR
                                         : KX_PB_WRITE_ERROR,
                      error)
                << c.offset << "+" << c.count;
        }
    }
}

TEST(ProtoBuffer, FailingWriteLeavesThePosition)
{
    BYTE data[1024];
    KxProtoBuffer out(data, sizeof data, false);
    // Transfer with no pointer moves the cursor 1023 bytes without copying, which leaves one byte
    // free.
    out.Transfer(0, 1023, nullptr);
    EXPECT_EQ(KX_PB_WRITE_ERROR, ErrorOf([&] { out.WriteRaw<WORD>(0x1234); }));
    EXPECT_EQ(1023, out.GetPosition());
    // Neither fits in the one byte left: 0x4000 needs three bytes, and "ab" needs a count byte
    // plus two.
    EXPECT_EQ(KX_PB_WRITE_ERROR, ErrorOf([&] { out.WriteVarUInt(0x4000); }));
    EXPECT_EQ(KX_PB_WRITE_ERROR, ErrorOf([&] { out.WriteString(KXT("ab")); }));
    EXPECT_EQ(1023, out.GetPosition());
    out.WriteRaw<BYTE>(7);
    EXPECT_EQ(1024, out.GetPosition());
    EXPECT_EQ(7, data[1023]);
}

TEST(ProtoBuffer, NullDataOnlyCounts)
{
    // With null data nothing is stored, but positions and range checks work as they do for a
    // 100-byte buffer.
    KxProtoBuffer out(nullptr, 100, false);
    out.WriteString(KXT("\u4E2D"));
    out.WriteVarUInt(0x10000000);
    out.WriteRaw<DWORD>(5);
    // One count byte plus three UTF-8 bytes, a five-byte integer and a four-byte DWORD make 13.
    EXPECT_EQ(4 + 5 + 4, out.GetPosition());
    // 13 + 88 = 101 runs past the end, while 13 + 87 = 100 exactly fills it.
    EXPECT_EQ(KX_PB_WRITE_ERROR, ErrorOf([&] { out.Transfer(0, 88, nullptr); }));
    EXPECT_EQ(13, out.GetPosition());
    out.Transfer(0, 87, nullptr);
    EXPECT_EQ(100, out.GetPosition());
    // Reading needs bytes to read.
    KxProtoBuffer in(nullptr, 100, true);
    DWORD v;
    EXPECT_EQ(KX_PB_READ_ERROR, ErrorOf([&] { in.ReadRaw(v); }));
}

TEST(ProtoBuffer, RawValuesInMachineOrderAndSkipping)
{
    BYTE data[16] = {};
    KxProtoBuffer out(data, sizeof data, false);
    out.WriteRaw<DWORD>(0x11223344);
    out.WriteRaw<ULONGLONG>(0x0102030405060708ULL);
    // The expected bytes are lowest first, so this test assumes a little-endian machine.
    const BYTE expected[] = {0x44, 0x33, 0x22, 0x11, 8, 7, 6, 5, 4, 3, 2, 1};
    EXPECT_EQ(0, memcmp(expected, data, sizeof expected));
    KxProtoBuffer in(data, out.GetPosition(), true);
    in.Transfer(0, 4, nullptr);  // skipped
    ULONGLONG v = 0;
    in.ReadRaw(v);
    EXPECT_EQ(0x0102030405060708ULL, v);
    // Nothing is left after 12 bytes, so a second 8-byte read fails and the cursor stays at 12.
    EXPECT_EQ(KX_PB_READ_ERROR, ErrorOf([&] { in.ReadRaw(v); }));
    EXPECT_EQ(12, in.GetPosition());
    EXPECT_EQ(data, in.GetData());
}
