#include "physics/integrand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace emission {
namespace {

constexpr double sqrt2 = std::numbers::sqrt2;
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// At y = 1 the barrier function is 0, the transmission exactly 1/2 and y**2
// exactly 1: func returns half the supply term for the level a = Af_kT.
IntegrandParams levelAtBarrierTop(double a) {
  IntegrandParams p;
  p.TunnelFac = 20.0;
  p.Af_kT = a;
  p.DelA_kT = 0.0;
  return p;
}

TEST(VmgTest, KnownValuesAndContinuityAtTheBarrierTop) {
  struct Case {
    double y;
    double v;
    double tolerance;
  };
  const Case cases[] = {
      {0.5, 0.690109, 1e-6}, {1.2, -0.353407, 1e-6}, {sqrt2, -0.77414645649019, 1e-14},
      {1e-9, 1.0, 1e-15},  // v tends to 1 as y tends to 0
      {1.0, 0.0, 0.0},     // exactly 0 from the log branch
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(vMG(c.y), c.v, c.tolerance) << "y = " << c.y;
  }
  // Both branches meet at 0: the neighbours of 1 on either side stay tiny.
  EXPECT_LT(std::abs(vMG(std::nextafter(1.0, 0.0))), 1e-15);
  EXPECT_LT(std::abs(vMG(std::nextafter(1.0, 2.0))), 1e-15);
  EXPECT_LT(vMG(std::nextafter(1.0, 2.0)), 0.0);
}

TEST(FuncTest, ZeroAbscissaGivesZeroWithoutEvaluatingAnything) {
  // Undefined parameters would poison any formula: y = 0 (and -0) must not
  // touch them.
  IntegrandParams undefined;
  undefined.TunnelFac = nan;
  undefined.Af_kT = nan;
  undefined.DelA_kT = nan;
  for (double y : {0.0, -0.0}) {
    const double f = func(y, undefined);
    EXPECT_EQ(f, 0.0);
    EXPECT_FALSE(std::signbit(f));
  }
}

TEST(FuncTest, BothEndsOfTheRangeAreAdmitted) {
  IntegrandParams p;
  p.TunnelFac = 15.96765526;
  p.Af_kT = 26.1;
  p.DelA_kT = 2.78;
  const double atTop = func(sqrt2, p);
  EXPECT_TRUE(std::isfinite(atTop));
  EXPECT_GT(atTop, 0.0);
}

TEST(FuncTest, AbscissaOutsideTheRangeIsNotANumber) {
  // No integration accepts a NaN, so a caller that strays outside the range
  // gets a failed integration, never a plausible value.
  const IntegrandParams p = levelAtBarrierTop(5.0);
  for (double y : {-1e-300, std::nextafter(sqrt2, inf), -1.0, 2.0}) {
    EXPECT_TRUE(std::isnan(func(y, p))) << "y = " << y;
  }
}

TEST(FuncTest, SupplyTermAtTheBarrierTopAcrossTheSeriesSwitch) {
  struct Case {
    double a;
    double supply;     // ln(1 + exp(-a))
    double tolerance;  // relative
  };
  const Case cases[] = {
      {-30.0, 30 + std::exp(-30.0), 1e-15},  // deep below the level: L is about -a
      {0.0, std::log(2.0), 1e-15},
      {4.6, 0.0100017, 1e-5},   // direct form, just above the switch
      {4.7, 0.00905416, 1e-5},  // series, just below it
      // Far in the tail the direct form has cancelled to nothing; only the
      // series keeps full precision there.
      {30.0, std::log1p(std::exp(-30.0)), 1e-14},
      {200.0, std::log1p(std::exp(-200.0)), 1e-14},
  };
  for (const Case& c : cases) {
    const double L = 2 * func(1.0, levelAtBarrierTop(c.a));
    EXPECT_NEAR(L, c.supply, c.tolerance * c.supply) << "a = " << c.a;
  }
  // The switch itself: above L = 0.01 the direct form stands bit for bit.
  EXPECT_EQ(2 * func(1.0, levelAtBarrierTop(4.6)), std::log(std::exp(4.6) + 1) - 4.6);
}

TEST(FuncTest, OverflowingExponentialTakesTheSeries) {
  // exp(a) overflows above a of about 709.78: the direct form would give an
  // infinite supply; the series gives the tiny true one.
  for (double a : {709.9, 800.0, 1500.0}) {
    const double f = func(1.0, levelAtBarrierTop(a));
    EXPECT_TRUE(std::isfinite(f)) << "a = " << a;
    EXPECT_GE(f, 0.0) << "a = " << a;
    EXPECT_LE(f, 1e-300) << "a = " << a;
  }
}

TEST(FuncTest, UndefinedSupplyStaysUndefined) {
  // a = +infinity - finite makes the direct supply NaN; the series would
  // turn it into 0, so NaN proves the series was skipped.
  IntegrandParams p = levelAtBarrierTop(inf);
  p.DelA_kT = 1.0;
  EXPECT_TRUE(std::isnan(func(1.0, p)));
  // Tw = 0: both parameters infinite.
  p.DelA_kT = inf;
  EXPECT_TRUE(std::isnan(func(0.5, p)));
}

TEST(FuncTest, TransmissionWeightsTheSupply) {
  // With the level fixed (DelA_kT = 0), func(y) * y**2 / L is the
  // transmission D = 1 / (1 + exp(TunnelFac * v / y**1.5)).
  IntegrandParams p = levelAtBarrierTop(-2.0);
  p.TunnelFac = 10.0;
  const double L = std::log1p(std::exp(2.0));
  for (double y : {0.3, 0.8, 1.1, sqrt2}) {
    const double D = 1 / (1 + std::exp(p.TunnelFac * vMG(y) / std::pow(y, 1.5)));
    EXPECT_NEAR(func(y, p) * (y * y) / L, D, 1e-13) << "y = " << y;
  }
}

}  // namespace
}  // namespace emission
