/*
 * Round-trips installation reports through PackReport and UnpackReport. It also checks the packed
 * block's byte layout, its size limit and the rejection of cut blocks. Packed frees each block
 * with FreeMsgInfo when it leaves scope, so a block is released on any return from a test.
 */
#include <gtest/gtest.h>
#include <string.h>
#include "installation.h"
#include "kxprotobuffer.h"
#include "kxtest.h"
#include "msginfo.h"

namespace {

struct Packed {
    explicit Packed(tagMSGINFO* p) : pInfo(p) {}
    ~Packed() { FreeMsgInfo(pInfo); }
    tagMSGINFO* pInfo;
};

// Packs a report, unpacks it again and returns the result. A failed unpack is recorded as a test
// failure, but the report is still returned.
KxReport RoundTrip(int code, int total, int amount, const KXCHAR* text)
{
    Packed packed(PackReport(code, total, amount, text));
    KxReport report;
    EXPECT_TRUE(UnpackReport(packed.pInfo, report));
    return report;
}

TEST(MsgInfo, ProgressReportsKeepTotalAmountAndName)
{
    KxReport r = RoundTrip(INSTALL_PROGRESS, 1000, PROGRESS_TOTAL_MARK, nullptr);
    EXPECT_EQ(INSTALL_PROGRESS, r.nCode);
    EXPECT_EQ(1000, r.nTotal);
    // The total mark comes back as the amount -999.
    EXPECT_EQ(-999, r.nAmount);
    EXPECT_EQ(KxText(), Text(r.strText));

    r = RoundTrip(INSTALL_PROGRESS, 70000, 32768, KXT("语言\\zh.ini"));
    EXPECT_EQ(70000, r.nTotal);
    EXPECT_EQ(32768, r.nAmount);
    EXPECT_EQ(KxText(KXT("语言\\zh.ini")), Text(r.strText));
}

TEST(MsgInfo, FinalReportsCarryOnlyCodeAndText)
{
    const struct {
        int code;
        const KXCHAR* text;
    } cases[] = {
        {INSTALL_COMPLETED, nullptr},
        {INSTALL_EXCEPTION, nullptr},
        {INSTALL_OPEN_FAILED, KXT("C:\\Program Files (x86)\\QoVelmo\\scrvelmo.exe")},
        {INSTALL_BAD_LENGTH, KXT("fileinfo.ini")},
        {INSTALL_PATH_FAILED, KXT("D:\\软件\\")},
    };
    for (auto& c : cases) {
        // Total 5 and amount 6 are passed in to show that final codes drop them: both come back as
        // 0.
        KxReport r = RoundTrip(c.code, 5, 6, c.text);
        EXPECT_EQ(c.code, r.nCode);
        EXPECT_EQ(0, r.nTotal);
        EXPECT_EQ(0, r.nAmount);
        EXPECT_EQ(KxText(c.text ? c.text : KXT("")), Text(r.strText));
    }
}

TEST(MsgInfo, BlockLayoutIsLengthThenLittleEndianFields)
{
    Packed packed(PackReport(INSTALL_PROGRESS, 1000, -999, KXT("a")));
    ASSERT_GE(packed.pInfo->nLength, 11u);
    // Worked: 1000 is E8 03 00 00 and -999 is 19 FC FF FF in little-endian two's complement. The
    // text's single byte ends the block.
    const unsigned char expected[] = {0x32, 0xF2, 0xE8, 0x03, 0x00, 0x00, 0x19, 0xFC, 0xFF, 0xFF};
    EXPECT_EQ(0, memcmp(expected, packed.pInfo->data, sizeof(expected)));
    EXPECT_EQ('a', packed.pInfo->data[packed.pInfo->nLength - 1]);
}

// A report must fit the 1024-byte area; the byte buffer refuses a longer one
// and the job's exception handler takes over.
TEST(MsgInfo, AReportLongerThanTheAreaThrowsTheWriteError)
{
    // Each of these characters takes 3 bytes in UTF-8, so 400 of them make 1200 bytes, which
    // exceeds the 1024-byte area; the 300 below make 900 bytes and fit.
    KxText longText(400, KXT('中'));  // 1200 bytes of UTF-8
    try {
        // The error is caught as a long. FreeMsgInfo runs only if packing returns instead of
        // throwing.
        FreeMsgInfo(PackReport(INSTALL_OPEN_FAILED, 0, 0, longText.c_str()));
        FAIL() << "no error";
    } catch (long error) {
        EXPECT_EQ(KX_PB_WRITE_ERROR, error);
    }
    KxText fits(300, KXT('中'));
    KxReport r = RoundTrip(INSTALL_OPEN_FAILED, 0, 0, fits.c_str());
    EXPECT_EQ(fits, Text(r.strText));
}

TEST(MsgInfo, ACutBlockIsRejected)
{
    Packed packed(PackReport(INSTALL_PROGRESS, 1000, 10, KXT("file.dat")));
    // Lengths 0, 1, 5 and one short of the whole must all fail. The true length is restored after
    // each try, so every cut starts from the same block.
    for (uint32_t n : {0u, 1u, 5u, packed.pInfo->nLength - 1}) {
        uint32_t whole = packed.pInfo->nLength;
        packed.pInfo->nLength = n;
        KxReport r;
        EXPECT_FALSE(UnpackReport(packed.pInfo, r)) << n;
        packed.pInfo->nLength = whole;
    }
}

}  // namespace
