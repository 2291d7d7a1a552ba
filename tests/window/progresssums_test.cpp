/*
 * Tests the progress sums. AddProgress accumulates a total and an amount into two 64-bit counters
 * and reports when the total was just set. ProgressPercent turns the two counters into a strip
 * position.
 */
#include <gtest/gtest.h>
#include <vector>
#include "progresssums.h"

namespace {

// Feeds a run's progress reports and collects the strip position after each.
std::vector<int> Positions(const std::vector<std::pair<int, int>>& reports)
{
    ULONGLONG all = 0, calc = 0;
    int pos = 0;
    std::vector<int> seen;
    for (auto& r : reports) {
        // A true result means the total was just set, so the strip restarts at zero. A negative
        // percent leaves the strip where it was.
        if (AddProgress(all, calc, r.first, r.second))
            pos = 0;
        int percent = ProgressPercent(all, calc);
        if (percent >= 0)
            pos = percent;
        seen.push_back(pos);
    }
    return seen;
}

TEST(ProgressSums, PercentagesAreTruncatedShareOfTheTotal)
{
    // Worked: 333/1000 gives 33, 666/1000 gives 66 and 1000/1000 gives 100; the shares are
    // truncated, not rounded.
    EXPECT_EQ((std::vector<int>{0, 33, 66, 100}), Positions({{1000, -999}, {400, 333}, {400, 333}, {200, 334}}));
}

TEST(ProgressSums, AnEmptyRunLeavesTheStripAtZero)
{
    EXPECT_EQ((std::vector<int>{0, 0, 0}), Positions({{0, -999}, {0, 5}, {0, 7}}));
}

TEST(ProgressSums, OnlyTheFirstMarkedReportSetsTheTotal)
{
    ULONGLONG all = 0, calc = 0;
    EXPECT_TRUE(AddProgress(all, calc, 200, -999));
    EXPECT_FALSE(AddProgress(all, calc, 100, 50));
    // A later report with the mark's value is an amount like any other.
    EXPECT_FALSE(AddProgress(all, calc, 100, -999));
    EXPECT_EQ(200u, all);
    EXPECT_EQ(static_cast<ULONGLONG>(50 - 999), calc);
}

TEST(ProgressSums, LargeTotalsDoNotOverflow)
{
    ULONGLONG all = 0, calc = 0;
    AddProgress(all, calc, 0x7FFFFFFF, -999);
    for (int i = 0; i < 3; ++i)
        AddProgress(all, calc, 0x7FFFFFFF, 0x7FFFFFFF / 3);
    // Later totals are ignored, so the total stays 2147483647. The amount sums to 3 × 715827882 =
    // 2147483646, and 2147483646/2147483647 truncates to 99.
    EXPECT_EQ(99, ProgressPercent(all, calc));
}

}  // namespace
