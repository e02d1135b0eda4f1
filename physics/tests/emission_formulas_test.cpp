/*
 * Checks classicalCurrents, called as (Ew, Tw, Af), against fixed reference densities and against
 * closed forms it must reduce to. Each test reads jR, jRS and jFN from the returned struct and
 * compares them either as a ratio to 1 or bit for bit. The cases cover a barrier lowered to zero
 * height, a vanishing y, jFN not depending on Tw, jR not depending on Ew, and zero field.
 */
#include "physics/emission_formulas.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>

namespace emission {
namespace {

// Multiplied by sqrt(Ew) in V/m, this gives the lowering DelA in eV, as the barrier-top test uses
// it.
constexpr double schottkyCoefficient = 3.794687303e-5;

// The tolerance is relative. An expected value of 0 would make the ratio infinite or NaN, so zero
// reference entries must be skipped before calling this.
void expectRelativelyNear(double actual, double expected, double tolerance, const char* what) {
  EXPECT_NEAR(actual / expected, 1.0, tolerance) << what << " = " << actual;
}

TEST(ClassicalCurrents, MatchReferenceValues) {
  struct Case {
    double Tw, Ew, Af;
    double jR, jRS, jFN;  // 0 where no reference value is known
  };
  const Case cases[] = {
      {2000.0, 1e9, 4.5, 22.2077, 2.34009e4, 1.26116e-14},
      {300.0, 5e9, 4.5, 0.0, 0.0, 3.79398e9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Tw=" << c.Tw << " Ew=" << c.Ew);
    const ClassicalCurrents j = classicalCurrents(c.Ew, c.Tw, c.Af);
    if (c.jR != 0.0) expectRelativelyNear(j.jR, c.jR, 1e-5, "jR");
    if (c.jRS != 0.0) expectRelativelyNear(j.jRS, c.jRS, 1e-5, "jRS");
    expectRelativelyNear(j.jFN, c.jFN, 1e-5, "jFN");
  }
}

TEST(ClassicalCurrents, SchottkyLoweringEqualToWorkFunctionGivesBarrierTopValues) {
  // Af chosen as the lowering itself, so that y = 1 exactly: v = 0, t = 10/9,
  // and the Richardson-Schottky exponent vanishes.
  for (const double Ew : {1e9, 1.4e10, 3e11}) {
    const double Af = std::sqrt(Ew) * schottkyCoefficient;
    for (const double Tw : {300.0, 2000.0}) {
      SCOPED_TRACE(testing::Message() << "Ew=" << Ew << " Tw=" << Tw);
      const ClassicalCurrents j = classicalCurrents(Ew, Tw, Af);
      // With the exponent zero the exponential is 1, so bit equality here relies on multiplying by
      // Tw twice in this order.
      EXPECT_EQ(j.jRS, (1201744.27 * Tw) * Tw);
      // With v = 0, 1/t**2 = (9/10)**2 = 0.81.
      expectRelativelyNear(j.jFN, 0.81 * 1.5414341e-6 * Ew * Ew / Af, 1e-14, "jFN");
    }
  }
}

TEST(ClassicalCurrents, ApproachElementaryFowlerNordheimFormAsYVanishes) {
  // Keep the elementary exponent at 10 while the work function grows, so
  // that y = DelA / Af shrinks and jFN must close in on the form with
  // v = t = 1.
  double previousDeviation = std::numeric_limits<double>::infinity();
  for (const double Af : {1e4, 1e8, 1e12, 1e16, 1e20}) {
    const double exponent = 10.0;
    // Holds 6830888000 * Af**1.5 / Ew at 10. y then falls as Af**-0.25, from about 0.099 at Af =
    // 1e4 to about 1e-5 at Af = 1e20.
    const double Ew = 6830888000.0 * std::pow(Af, 1.5) / exponent;
    const double elementary = 1.5414341e-6 * Ew * Ew / Af * std::exp(-exponent);
    const double deviation = std::fabs(classicalCurrents(Ew, 2000.0, Af).jFN / elementary - 1.0);
    EXPECT_LT(deviation, previousDeviation) << "Af=" << Af;
    previousDeviation = deviation;
  }
  // Each step must also improve on the last, and the smallest y must end close in absolute terms.
  EXPECT_LT(previousDeviation, 1e-7);
}

TEST(ClassicalCurrents, FowlerNordheimIgnoresTemperatureAndRichardsonIgnoresField) {
  const double Af = 4.5;
  const double fields[] = {1e8, 1e9, 5e9};
  const double temperatures[] = {300.0, 1000.0, 2000.0, 3000.0};
  for (const double Ew : fields) {
    const double jFN = classicalCurrents(Ew, temperatures[0], Af).jFN;
    for (const double Tw : temperatures) {
      EXPECT_EQ(classicalCurrents(Ew, Tw, Af).jFN, jFN) << "Ew=" << Ew << " Tw=" << Tw;
    }
  }
  for (const double Tw : temperatures) {
    const double jR = classicalCurrents(fields[0], Tw, Af).jR;
    for (const double Ew : fields) {
      EXPECT_EQ(classicalCurrents(Ew, Tw, Af).jR, jR) << "Ew=" << Ew << " Tw=" << Tw;
    }
  }
}

TEST(ClassicalCurrents, ZeroFieldGivesNaNFowlerNordheimAndUnloweredRichardsonSchottky) {
  for (const double Tw : {300.0, 2000.0}) {
    const ClassicalCurrents j = classicalCurrents(0.0, Tw, 4.5);
    EXPECT_TRUE(std::isnan(j.jFN));
    EXPECT_TRUE(std::isfinite(j.jR));
    EXPECT_GT(j.jR, 0.0);
    // Without lowering the two thermionic densities are the same number.
    EXPECT_EQ(j.jRS, j.jR);
  }
}

}  // namespace
}  // namespace emission
