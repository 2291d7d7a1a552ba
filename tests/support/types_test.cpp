/*
 * Checks that KXCHAR is two bytes wide, one UTF-16 code unit.
 */
#include "kxtypes.h"
#include <gtest/gtest.h>

TEST(Types, CodeUnitIs16Bits) { EXPECT_EQ(2u, sizeof(KXCHAR)); }
