#include <gtest/gtest.h>
#include "diskspace.h"

namespace {

const ULONGLONG MiB = 1ull << 20, GiB = 1ull << 30;

struct SpaceCase {
    ULONGLONG total, free;
    const wchar_t* expected;
};

TEST(FormatDiskSpace, WholeMegabytesBelowOneGigabyteWholeGigabytesFromThere)
{
    const SpaceCase cases[] = {
        {500 * GiB, 12 * GiB + GiB / 2, L"当前磁盘总容量：500 GB    可用空间：12 GB"},
        {500 * GiB, 800 * MiB, L"当前磁盘总容量：500 GB    可用空间：800 MB"},
        {500 * GiB, 1024 * MiB, L"当前磁盘总容量：500 GB    可用空间：1 GB"},
        {500 * GiB, 1024 * MiB - MiB / 10, L"当前磁盘总容量：500 GB    可用空间：1023 MB"},
        {0, 0, L"当前磁盘总容量：0 MB    可用空间：0 MB"},
        {4096ull * GiB, 2047 * MiB, L"当前磁盘总容量：4096 GB    可用空间：1 GB"},
    };
    for (const SpaceCase& c : cases) {
        wchar_t out[128];
        FormatDiskSpace(c.total, c.free, out);
        EXPECT_STREQ(c.expected, out);
    }
}

TEST(QueryDiskSpace, ReadsTheDriveOfThePathAndGivesZeroWithoutOne)
{
    ULONGLONG total = 1, free = 1;
    QueryDiskSpace(L"C:\\Program Files (x86)\\QoVelmo\\", &total, &free);
    EXPECT_GT(total, 0u);
    EXPECT_LE(free, total);
    QueryDiskSpace(L"\\\\server\\share\\", &total, &free);
    EXPECT_EQ(0u, total);
    EXPECT_EQ(0u, free);
}

}  // namespace
