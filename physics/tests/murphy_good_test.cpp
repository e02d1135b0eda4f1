#include "physics/murphy_good.h"
#include "physics/point_integrals.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>

#include "physics/emission_formulas.h"

namespace emission {
namespace {

constexpr double sqrt2 = std::numbers::sqrt2;

TEST(ClosedFormTermTest, KnownValues) {
  struct Case {
    double z;
    double C;
    double tolerance;  // absolute; 0 demands the exact double
  };
  // The closed-form term's values to six digits, from its formula written
  // afresh (physics/tests/reference_literals.py prints them beside
  // -Li2(-exp(-z)), within 5e-5 of them); pi**2/12 and pi**2/6 to the
  // double.
  const Case cases[] = {
      {0.0, 0.8224670334241132, 0.0},   // pi**2/12, exact
      {-0.0, 0.8224670334241132, 0.0},  // no reflection for negative zero
      {1.0, 0.338633, 1e-6},
      {-1.0, 1.806301, 1e-6},
      {10.0, 4.53994e-5, 1e-10},
      {709.0, 0.0, 0.0},  // exp(-709) below the smallest normal double
      {-800.0, 0.5 * 800 * 800 + 1.6449340672777941, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(closedFormTerm(c.z), c.C, c.tolerance) << "z = " << c.z;
    if (c.tolerance == 0.0) {
      EXPECT_EQ(closedFormTerm(c.z), c.C) << "z = " << c.z;
    }
  }
}

// The integral over u from z to infinity of ln(1 + exp(-u)), which is
// -Li2(-exp(-z)), by its alternating series for z > 0 and by the exact
// reflection t**2/2 + pi**2/6 - I(t) for z = -t < 0.
long double exactTopIntegral(long double z) {
  if (z < 0) {
    const long double pi = 3.141592653589793238462643383279503L;
    return z * z / 2 + pi * pi / 6 - exactTopIntegral(-z);
  }
  const long double x = std::exp(-z);
  long double sum = 0;
  long double power = 1;
  for (int k = 1; k < 100000; ++k) {
    power *= x;
    const long double term = power / (static_cast<long double>(k) * k);
    sum += (k % 2 == 1) ? term : -term;
    if (term < 1e-22L * sum) break;
  }
  return sum;
}

TEST(ClosedFormTermTest, ApproximatesTheSupplyIntegralAboveTheLevel) {
  for (double z : {0.01, 0.3, 1.0, 2.5, 6.0, 15.0, 60.0, 400.0, 708.0, -0.3, -2.0, -8.0, -40.0}) {
    const long double exact = exactTopIntegral(z);
    const double relative = static_cast<double>(std::abs((closedFormTerm(z) - exact) / exact));
    EXPECT_LT(relative, 5e-5) << "z = " << z;
  }
}

TEST(IntegrandParamsForTest, ScalesOfThePoint) {
  // Ew = 1e8 V/m has the fourth root 100; Tw equal to the kelvin-per-eV
  // factor makes kT = 1 eV.
  const double kT1eV = 11600.2896451846;
  const IntegrandParams p = integrandParamsFor(1e8, kT1eV, 4.5);
  EXPECT_DOUBLE_EQ(p.TunnelFac, 15.96765526);
  EXPECT_DOUBLE_EQ(p.Af_kT, 4.5);
  EXPECT_DOUBLE_EQ(p.DelA_kT, 3.794687303e-5 * 1e4);
  // Twice the temperature halves both energies in units of kT.
  const IntegrandParams hot = integrandParamsFor(1e8, 2 * kT1eV, 4.5);
  EXPECT_DOUBLE_EQ(hot.Af_kT, 2.25);
  EXPECT_DOUBLE_EQ(hot.DelA_kT, p.DelA_kT / 2);
  EXPECT_EQ(hot.TunnelFac, p.TunnelFac);
}

struct Reference {
  double Tw, Ew, Af;
  double jMG;
  double relativeTolerance;
  int acceptedStage;  // the stage whose extrapolation is taken; 0: not pinned
};

// Reference points: thermo-field at 2000 K, field emission at 300 K, the
// low-temperature point where exp(a) overflows in the tail of the supply,
// and both sides of the 10 V/m switch. The values are the program's method
// written afresh in Python, to six digits; physics/tests/reference_literals.py
// prints them beside a 30-digit quadrature of the same physics, which they
// match within 1e-5 (within 2.3e-6 here, the closed-form term's share).
const Reference references[] = {
    {2000, 1e9, 4.5, 3.30445e4, 2e-6, 7}, {300, 5e9, 4.5, 3.78128e9, 2e-6, 10}, {50, 1e9, 4.5, 1.43258e-14, 5e-6, 14},
    {2000, 10.0, 4.5, 22.2231, 5e-6, 0},  {2000, 9.999, 4.5, 22.2231, 5e-6, 0},
};

TEST(JmgTest, ReferenceValuesAndStages) {
  for (const Reference& r : references) {
    const JmgOutcome o = evaluateJmg(r.Ew, r.Tw, r.Af);
    EXPECT_EQ(o.failure, IntegrationFailure::none) << r.Tw << " K, " << r.Ew << " V/m";
    EXPECT_NEAR(o[0].value, r.jMG, r.relativeTolerance * r.jMG) << r.Tw << " K, " << r.Ew << " V/m";
    if (r.acceptedStage != 0) {
      // The stage after the one that passed confirms it.
      EXPECT_EQ(o[0].acceptedStage, r.acceptedStage) << r.Tw << " K, " << r.Ew << " V/m";
      EXPECT_EQ(o.stages, r.acceptedStage + 1) << r.Tw << " K, " << r.Ew << " V/m";
    }
    if (r.Ew >= 10.0) {
      // The integration's values, and one where the default rule locates
      // the Fermi edge.
      const std::int64_t integration = (std::int64_t{1} << (o.stages - 1)) + 1;
      EXPECT_GE(o.evaluations, integration);
      EXPECT_LE(o.evaluations, integration + 1);
      const JmgOutcome singleStage =
          evaluateJmg(r.Ew, r.Tw, r.Af, RombergSettings{.rule = ConvergenceRule::singleStage});
      EXPECT_EQ(singleStage.evaluations, (std::int64_t{1} << (singleStage.stages - 1)) + 1);
    }
  }
}

TEST(JmgTest, ZeroIntegralGivesTheClosedFormTermsShare) {
  // 50 K, 1e7 V/m, 4.5 eV: every integrand value underflows to 0 and the
  // closed-form term is 0 as well (jMG is far below the smallest double).
  const JmgOutcome o = evaluateJmg(1e7, 50, 4.5);
  EXPECT_EQ(o.failure, IntegrationFailure::none);
  EXPECT_EQ(o[0].value, 0.0);
  // Stages 1 to 6, and the integrand at the Fermi edge, 0 as well.
  EXPECT_EQ(o.evaluations, 33 + 1);
}

TEST(JmgTest, WithoutConfirmationTheFirstPassingStageIsTaken) {
  // 450 K, 7.943e9 V/m, 4.5 eV: the test passes at stage 5, 4.7 % below the
  // converged current; the next stage contradicts it.
  const double Ew = 7.943282347242822e9;
  const JmgOutcome first = evaluateJmg(Ew, 450, 4.5, RombergSettings{.rule = ConvergenceRule::none});
  EXPECT_EQ(first[0].acceptedStage, 5);
  EXPECT_EQ(first.evaluations, 17);
  const JmgOutcome confirmed = evaluateJmg(Ew, 450, 4.5);
  EXPECT_GT(confirmed[0].acceptedStage, 6);
  EXPECT_NEAR(first[0].value / confirmed[0].value, 0.953, 1e-3);
}

TEST(JmgTest, BelowTenVoltsPerMetreItIsRichardsonSchottky) {
  const double belowSwitch = std::nextafter(10.0, 0.0);
  for (double Ew : {0.0, 1.0, 9.999, belowSwitch}) {
    const JmgOutcome o = evaluateJmg(Ew, 2000, 4.5);
    EXPECT_EQ(o.stages, 0) << Ew;
    EXPECT_EQ(o[0].value, classicalCurrents(Ew, 2000, 4.5).jRS) << Ew;
  }
  // From 10 V/m on the integral is computed.
  const JmgOutcome atSwitch = evaluateJmg(10.0, 2000, 4.5);
  EXPECT_GT(atSwitch.stages, 0);
  EXPECT_NEAR(atSwitch[0].value, evaluateJmg(belowSwitch, 2000, 4.5)[0].value, 1e-6 * atSwitch[0].value);
  // Tw = 0 on the Richardson-Schottky branch gives no current.
  EXPECT_EQ(evaluateJmg(1.0, 0.0, 4.5)[0].value, 0.0);
}

TEST(JmgTest, UndefinedIntegrandIsReportedNotActedOn) {
  // Tw = 0 makes every integrand value NaN: no stage can converge.
  const JmgOutcome o = evaluateJmg(1e9, 0.0, 4.5);
  EXPECT_EQ(o.failure, IntegrationFailure::tooManySteps);
  EXPECT_EQ(o.stages, 20);
  EXPECT_EQ(o.evaluations, 524289);
  EXPECT_TRUE(std::isnan(o[0].value));
}

}  // namespace
}  // namespace emission
