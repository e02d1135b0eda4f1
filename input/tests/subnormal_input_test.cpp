// The run reads its parameters with subnormal results flushed to zero and
// subnormal operands read as zero; a subnormal value in the file must still
// arrive as written.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <variant>

#include "ground/fp_mode.h"
#include "ground/int32_truncation.h"
#include "input/numeric_text.h"
#include "input/parameter_parser.h"
#include "tests/support/test_support.h"

namespace emission {
namespace {

using testing_support::bitsOf;

TEST(SubnormalInput, KeptBitForBitUnderFlushToZero) {
  // The scope sets flush-to-zero for this test; the assertion stops early if the mode did not
  // take, since the checks below would then prove nothing.
  const FlushToZeroScope mode;
  ASSERT_TRUE(flushToZeroModeIsSet());

  const std::optional<double> value = numericTextAsDouble("1e-310");
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(bitsOf(*value), bitsOf(1e-310));
  EXPECT_EQ(bitsOf(*value), std::uint64_t{0x000012688b70e62b});

  // A D exponent marker reads like E, and the minus sign changes only the top bit.
  const std::optional<double> negative = numericTextAsDouble("-1D-310");
  ASSERT_TRUE(negative.has_value());
  EXPECT_EQ(bitsOf(*negative), std::uint64_t{0x800012688b70e62b});

  // The smallest positive subnormal double, whose bit pattern is 1.
  const std::optional<double> smallest = numericTextAsDouble("4.9406564584124654E-324");
  ASSERT_TRUE(smallest.has_value());
  EXPECT_EQ(bitsOf(*smallest), std::uint64_t{1});
}

TEST(SubnormalInput, WholeFileUnderFlushToZero) {
  const FlushToZeroScope mode;
  // The last line has an exponent sign with no letter, and it is read as 1e-315 below.
  const ParseOutcome outcome = parseRunParameters("300\n2000\n10\n1e-310\n2.5e-320\n5\nT\n1.0-315\n");
  ASSERT_TRUE(std::holds_alternative<RunParameters>(outcome));
  const RunParameters& params = std::get<RunParameters>(outcome);
  EXPECT_EQ(bitsOf(params.Ewlo), bitsOf(1e-310));
  EXPECT_EQ(bitsOf(params.Ewhi), bitsOf(2.5e-320));
  EXPECT_EQ(bitsOf(params.Af), bitsOf(1e-315));
  // Af is subnormal, so a zero here would mean it was flushed.
  EXPECT_NE(bitsOf(params.Af), 0u);
}

// Values below 1 in magnitude, negative ones included, truncate to 0.
TEST(SubnormalInput, TruncationOfTinyValuesIsZero) {
  EXPECT_EQ(truncatedToInt32(1e-310), 0);
  EXPECT_EQ(truncatedToInt32(-4.9406564584124654e-324), 0);
}

}  // namespace
}  // namespace emission
