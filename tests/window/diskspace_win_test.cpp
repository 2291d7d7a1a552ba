/*
 * Checks that QueryDiskSpace fills in sizes for a drive-letter path, and overwrites both with zero
 * for a UNC share path, which has no drive letter.
 */
#include <gtest/gtest.h>
#include "diskspace.h"

namespace {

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
