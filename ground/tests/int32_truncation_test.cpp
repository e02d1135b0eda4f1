/*
 * Checks that truncatedToInt32 truncates toward zero inside the 32-bit range and gives the most
 * negative value for anything outside it, including NaN and infinity.
 */
#include "ground/int32_truncation.h"

#include <gtest/gtest.h>

#include <limits>

namespace emission {
namespace {

TEST(Int32Truncation, TowardZeroInRangeAndTheMostNegativeValueOutside) {
  EXPECT_EQ(truncatedToInt32(10.7), 10);
  EXPECT_EQ(truncatedToInt32(-10.7), -10);
  EXPECT_EQ(truncatedToInt32(2147483647.9), 2147483647);
  // -2147483647 - 1 spells the minimum as an int.
  EXPECT_EQ(truncatedToInt32(-2147483648.9), -2147483647 - 1);
  EXPECT_EQ(truncatedToInt32(2147483648.0), -2147483647 - 1);
  EXPECT_EQ(truncatedToInt32(std::numeric_limits<double>::quiet_NaN()), -2147483647 - 1);
  EXPECT_EQ(truncatedToInt32(std::numeric_limits<double>::infinity()), -2147483647 - 1);
}

}  // namespace
}  // namespace emission
