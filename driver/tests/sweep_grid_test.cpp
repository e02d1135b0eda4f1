/*
 * Tests the sweep grid and the extended-precision power behind its fields. Temperatures, given
 * field counts and the automatic ten-per-decade mode are checked against exact doubles. Row
 * temperatures are checked for rounding at halves and far out of range. extendedPower is compared
 * with square-and-multiply in long double where that type has a 64-bit significand, and is also
 * checked at special bases and at the ends of the double range.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "driver/extended_power.h"
#include "driver/sweep_grid.h"
#include "ground/int32_truncation.h"

#include "ground/int32_truncation.h"

namespace emission {
namespace {

// Builds parameters in the order RunParameters takes them, with no checking, so tests can pass
// values such as a zero or negative Ewlo.
RunParameters rangeOf(double Twlo, double Twhi, std::int32_t NstepsTw, double Ewlo, double Ewhi,
                      std::int32_t NstepsEw) {
  return RunParameters{Twlo, Twhi, NstepsTw, Ewlo, Ewhi, NstepsEw};
}

std::vector<double> temperaturesOf(const SweepGrid& g) {
  std::vector<double> t;
  for (std::int32_t j = 0; j <= g.NstepsTw; ++j) t.push_back(temperatureAt(g, j));
  return t;
}

std::vector<double> fieldsOf(const SweepGrid& g) {
  std::vector<double> e;
  for (std::int32_t i = 0; i <= g.fieldCount; ++i) e.push_back(fieldAt(g, i));
  return e;
}

TEST(SweepGrid, Temperatures) {
  EXPECT_EQ(temperaturesOf(makeSweepGrid(rangeOf(300, 500, 4, 1e9, 1e9, 0))),
            (std::vector<double>{300, 350, 400, 450, 500}));
  EXPECT_EQ(temperaturesOf(makeSweepGrid(rangeOf(800, 500, 0, 1e9, 1e9, 0))), std::vector<double>{800});
  EXPECT_EQ(temperaturesOf(makeSweepGrid(rangeOf(700, 700, 3, 1e9, 1e9, 0))),
            (std::vector<double>{700, 700, 700, 700}));
  const SweepGrid fine = makeSweepGrid(rangeOf(0.1, 0.3, 2, 1e9, 1e9, 0));
  // (0.3 - 0.1) / 2 is just below 0.1 in double, yet 2 * Tstep + 0.1 still gives 0.3 exactly.
  EXPECT_EQ(fine.Tstep, 0.09999999999999999);
  EXPECT_EQ(temperatureAt(fine, 2), 0.3);
}

TEST(SweepGrid, FieldsWithAGivenCount) {
  const SweepGrid decades = makeSweepGrid(rangeOf(300, 300, 0, 1e8, 1e10, 2));
  EXPECT_EQ(decades.Eratio, 10.0);
  EXPECT_EQ(fieldsOf(decades), (std::vector<double>{1e8, 1e9, 1e10}));
  // NstepsEw = 0 keeps Ewlo alone, even when Ewhi is below it.
  EXPECT_EQ(fieldsOf(makeSweepGrid(rangeOf(300, 300, 0, 5e9, 1e9, 0))), std::vector<double>{5e9});
  EXPECT_EQ(fieldsOf(makeSweepGrid(rangeOf(300, 300, 0, 2e9, 2e9, 3))), (std::vector<double>(4, 2e9)));
  const SweepGrid four = makeSweepGrid(rangeOf(300, 300, 0, 1e9, 2e10, 4));
  EXPECT_EQ(four.Eratio, std::pow(10.0, std::log10(2e10 / 1e9) / 4.0));
  EXPECT_NEAR(four.Eratio, 2.1147, 1e-4);
}

TEST(SweepGrid, AutomaticTenPerDecade) {
  struct Case {
    double Ewlo, Ewhi;
    std::int32_t count;
  };
  const std::vector<Case> cases = {
      {2e9, 2e9, 0},
      {1e6, 1e10, 40},
      {1e6, 5e6, 7},
      {1e7, 1e11, 40},
  };
  for (const Case& c : cases) {
    const SweepGrid g = makeSweepGrid(rangeOf(300, 300, 0, c.Ewlo, c.Ewhi, -1));
    // Every automatic grid has the same ratio, whatever its range.
    EXPECT_EQ(g.Eratio, std::bit_cast<double>(std::uint64_t{0x3FF4248EF8FC2604}));
    EXPECT_EQ(g.fieldCount, c.count) << c.Ewlo << " " << c.Ewhi;
  }
  const SweepGrid forty = makeSweepGrid(rangeOf(300, 300, 0, 1e6, 1e10, -1));
  // The fortieth field lands just above 1e10 rather than on it, because the ratio is the rounded
  // double of a tenth-decade.
  EXPECT_NE(fieldAt(forty, 40), 1e10);
  EXPECT_NEAR(fieldAt(forty, 40), 1.00000000000002e10, 1e-3);
  EXPECT_NEAR(fieldAt(makeSweepGrid(rangeOf(300, 300, 0, 1e6, 5e6, -1)), 7), 5.01187e6, 10.0);
}

TEST(SweepGrid, AutomaticModeWithoutFiniteRatioVisitsNoField) {
  // With a zero or negative Ewlo the logarithm of the ratio is not finite. Only a negative count
  // is required, which gridPointCount turns into no points.
  EXPECT_LT(makeSweepGrid(rangeOf(300, 300, 0, 0.0, 1e9, -1)).fieldCount, 0);
  EXPECT_LT(makeSweepGrid(rangeOf(300, 300, 0, 0.0, 0.0, -1)).fieldCount, 0);
  EXPECT_LT(makeSweepGrid(rangeOf(300, 300, 0, -1e9, 1e9, -1)).fieldCount, 0);
}

TEST(SweepGrid, RoundedTemperature) {
  EXPECT_EQ(roundedTemperature(300.5), 301);
  EXPECT_EQ(roundedTemperature(-0.5), -1);
  EXPECT_EQ(roundedTemperature(2.4999), 2);
  EXPECT_EQ(roundedTemperature(0.49999999999999994), 1);  // Tw + 0.5 rounds to 1.0 in double
  // A value far beyond the int32 range comes out as the int32 minimum, not as the maximum.
  EXPECT_EQ(roundedTemperature(1e300), -2147483647 - 1);
}

TEST(ExtendedPower, MatchesSquareAndMultiplyWithA64BitSignificand) {
#if LDBL_MANT_DIG == 64
  std::mt19937_64 random(12345);
  std::uniform_real_distribution<double> logBase(-3.0, 3.0);
  for (int trial = 0; trial < 20000; ++trial) {
    const double base = std::pow(10.0, logBase(random) / 7.0);
    // Every third trial uses exponents up to 100000 and the others up to 200, so both long and
    // short chains are tried.
    const auto exponent = static_cast<std::uint32_t>(random() % (trial % 3 == 0 ? 100000 : 200));
    long double r = 1.0L, b = base;
    for (std::uint32_t k = exponent; k != 0;) {
      if (k & 1) r *= b;
      k >>= 1;
      // Squaring stops once no bit of the exponent is left, so b is never squared beyond what the
      // result uses.
      if (k == 0) break;
      b *= b;
    }
    ASSERT_EQ(extendedPower(base, exponent), static_cast<double>(r)) << base << "**" << exponent;
  }
#else
  GTEST_SKIP() << "no 64-bit significand type to compare with";
#endif
}

TEST(ExtendedPower, SpecialBasesAndRanges) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(extendedPower(std::numeric_limits<double>::quiet_NaN(), 0), 1.0);
  EXPECT_TRUE(std::isnan(extendedPower(std::numeric_limits<double>::quiet_NaN(), 3)));
  EXPECT_EQ(extendedPower(inf, 2), inf);
  EXPECT_EQ(extendedPower(0.0, 2), 0.0);
  EXPECT_EQ(extendedPower(-2.0, 3), -8.0);
  EXPECT_EQ(extendedPower(-2.0, 4), 16.0);
  EXPECT_EQ(extendedPower(10.0, 400), inf);
  // The power must keep its exact value down to the smallest subnormal, 0.5**1074; two halvings
  // below that give zero.
  EXPECT_EQ(extendedPower(0.5, 1074), std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(extendedPower(0.5, 1076), 0.0);
  EXPECT_EQ(extendedPower(2.0, 1023), std::ldexp(1.0, 1023));
}

}  // namespace
}  // namespace emission
