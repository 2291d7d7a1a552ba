/*
 * Tests the Chinese status text FormatDiskSpace builds from a disk's total and free byte counts,
 * given in whole MB below one GiB and in whole GB from one GiB up.
 */
#include <gtest/gtest.h>
#include "diskspace.h"
#include "kxtest.h"

namespace {

const ULONGLONG MiB = 1ull << 20, GiB = 1ull << 30;

struct SpaceCase {
    ULONGLONG total, free;
    const KXCHAR* expected;
};

TEST(FormatDiskSpace, WholeMegabytesBelowOneGigabyteWholeGigabytesFromThere)
{
    // Fractions are dropped: 12.5 GiB shows 12 GB, 2047 MiB shows 1 GB, and 1023.9 MiB shows 1023
    // MB. ~0ull is 2^64-1 bytes, and dividing it by 2^30 gives 17179869183.
    const SpaceCase cases[] = {
        {500 * GiB, 12 * GiB + GiB / 2, KXT("当前磁盘总容量：500 GB    可用空间：12 GB")},
        {500 * GiB, 800 * MiB, KXT("当前磁盘总容量：500 GB    可用空间：800 MB")},
        {500 * GiB, 1024 * MiB, KXT("当前磁盘总容量：500 GB    可用空间：1 GB")},
        {500 * GiB, 1024 * MiB - MiB / 10, KXT("当前磁盘总容量：500 GB    可用空间：1023 MB")},
        {0, 0, KXT("当前磁盘总容量：0 MB    可用空间：0 MB")},
        {4096ull * GiB, 2047 * MiB, KXT("当前磁盘总容量：4096 GB    可用空间：1 GB")},
        // The largest counts need more than 32 bits.
        {~0ull, ~0ull, KXT("当前磁盘总容量：17179869183 GB    可用空间：17179869183 GB")},
    };
    for (const SpaceCase& c : cases)
        EXPECT_EQ(KxText(c.expected), Text(FormatDiskSpace(c.total, c.free)));
}

}  // namespace
