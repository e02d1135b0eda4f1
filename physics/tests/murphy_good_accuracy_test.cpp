// jMG against an independent evaluation of the same physics: the current is
// Richardson's A*Tw**2 times the integral over all levels u (in kT, from the
// Fermi level) of the transmission D times the supply ln(1 + exp(-u)), with
// D = 1 above the level z of y = sqrt(2). Here that integral is computed in
// long double by adaptive Gauss-Kronrod quadrature, with the exact supply
// function and the exact integral above z, so that neither the closed-form
// term, the supply series nor the Romberg extrapolation is shared.
#include "physics/murphy_good.h"
#include "physics/point_integrals.h"

#include <gtest/gtest.h>

#include "physics/tests/long_double_reference.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace emission {
namespace {

using reference::Real;
using reference::referenceJmg;
using reference::ReferenceValue;
constexpr Real richardson = reference::richardson;
constexpr Real kelvinPerEv = reference::kelvinPerEv;
constexpr Real schottky = reference::schottky;

// Reference values far below the double range cannot be compared: the
// program's current underflows there.
constexpr Real smallestComparedCurrent = 1e-250L;

// Two error sources separate the program from the reference: the closed-form
// term (relative deviation below 5e-5 of its part, far less of jMG at these
// points) and the Romberg integration. The convergence test alone can be
// fooled: while the narrow peak of the integrand near the Fermi level spans
// only a few sample steps, the last correction can come out small by chance,
// leaving errors of up to 30 %. Under the default rule the integration keeps
// within 5e-6 (tools/map_convergence_error.sh maps it densely).
constexpr double worstBound = 2e-5;

double deviationFromReference(double Ew, double Tw, double Af, const JmgOutcome& o) {
  const ReferenceValue ref = referenceJmg(Ew, Tw, Af);
  EXPECT_LT(ref.relativeError, 1e-10L) << Tw << " K, " << Ew << " V/m, " << Af << " eV";
  return static_cast<double>(std::abs((o[0].value - ref.jMG) / ref.jMG));
}

TEST(JmgAccuracyTest, AgreesWithHighAccuracyQuadratureAcrossTheRegimes) {
  int compared = 0;
  for (double Af : reference::broadGridWorkFunctions_eV) {
    for (double Ew : reference::broadGridFields_V_per_m) {
      for (double Tw : reference::broadGridTemperatures_K) {
        if (referenceJmg(Ew, Tw, Af).jMG < smallestComparedCurrent) continue;
        const JmgOutcome o = evaluateJmg(Ew, Tw, Af);
        ASSERT_EQ(o.failure, IntegrationFailure::none) << Tw << " K, " << Ew << " V/m, " << Af << " eV";
        const double deviation = deviationFromReference(Ew, Tw, Af, o);
        EXPECT_LT(deviation, worstBound) << Tw << " K, " << Ew << " V/m, " << Af << " eV";
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 150);
}

struct PrematurePoint {
  const char* name;
  double Tw, Ew, Af;   // K, V/m (ten per decade), eV
  double unconfirmed;  // relative error of the first pass (ConvergenceRule::none)
};

// Points where the first stage that passes the test is far from converged.
const PrematurePoint prematurePoints[] = {
    {"LowWorkFunction", 250, 3.1622776601683795e8, 2.5, -0.296},
    {"HighWorkFunction", 350, 2.5118864315095824e9, 5.5, 0.105},
    {"ThermoField", 479, 7.943282347242822e9, 4.5, -0.049},
    {"HotLowWorkFunction", 1000, 5.011872336272725e9, 3.0, 0.0154},
};

class JmgAccuracyWhereTheFirstPassIsFarFromConverged : public testing::TestWithParam<PrematurePoint> {};

TEST_P(JmgAccuracyWhereTheFirstPassIsFarFromConverged, TheDefaultRuleHoldsTheBoundThatTheFirstPassMisses) {
  const PrematurePoint& p = GetParam();
  const double confirmed = deviationFromReference(p.Ew, p.Tw, p.Af, evaluateJmg(p.Ew, p.Tw, p.Af));
  EXPECT_LT(confirmed, worstBound);
  const RombergSettings unconfirmed{.rule = ConvergenceRule::none};
  const double first = deviationFromReference(p.Ew, p.Tw, p.Af, evaluateJmg(p.Ew, p.Tw, p.Af, unconfirmed));
  EXPECT_NEAR(first, std::abs(p.unconfirmed), 0.001);
}

INSTANTIATE_TEST_SUITE_P(Regions, JmgAccuracyWhereTheFirstPassIsFarFromConverged, testing::ValuesIn(prematurePoints),
                         [](const testing::TestParamInfo<PrematurePoint>& info) {
                           return std::string(info.param.name);
                         });

TEST(JmgAccuracyTest, RisesWithTemperatureAtHighField) {
  // At 7.943e9 V/m and 4.5 eV the first passes at 450 K (and 475 K) are far
  // from converged: taken as they come, the current would fall between 400
  // and 450 K.
  const double Ew = 7.943282347242822e9;
  double previous = 0;
  for (double Tw : {400.0, 425.0, 450.0, 475.0, 500.0}) {
    const JmgOutcome o = evaluateJmg(Ew, Tw, 4.5);
    EXPECT_LT(deviationFromReference(Ew, Tw, 4.5, o), worstBound) << Tw << " K";
    EXPECT_GT(o[0].value, previous) << Tw << " K";
    previous = o[0].value;
  }
}

Real richardsonSchottky(Real Ew, Real Tw, Real Af) {
  return richardson * Tw * Tw * std::exp(-(Af - schottky * std::sqrt(Ew)) * kelvinPerEv / Tw);
}

TEST(JmgAccuracyTest, HighTemperatureModerateFieldApproachesRichardsonSchottky) {
  // Tunnelling just below the barrier top adds to the emission over it; the
  // addition fades as the temperature rises and the field falls.
  for (double Af : {2.5, 4.5, 5.5}) {
    for (double Ew : {1e7, 1e8}) {
      double previousExcess = std::numeric_limits<double>::infinity();
      for (double Tw : {1000.0, 2000.0, 3000.0}) {
        const double excess =
            static_cast<double>(evaluateJmg(Ew, Tw, Af)[0].value / richardsonSchottky(Ew, Tw, Af)) - 1;
        EXPECT_GT(excess, -1e-4) << Tw << " K, " << Ew << " V/m, " << Af << " eV";
        EXPECT_LT(excess, previousExcess) << Tw << " K, " << Ew << " V/m, " << Af << " eV";
        previousExcess = excess;
      }
      EXPECT_LT(previousExcess, Ew < 1e8 ? 1e-4 : 5e-3) << Ew << " V/m, " << Af << " eV";
    }
  }
}

TEST(JmgAccuracyTest, LowTemperatureHighFieldIsNearlyTemperatureIndependent) {
  // Cold field emission: the electrons tunnel from near the Fermi level, and
  // warming the metal only slightly widens the energy window.
  for (double Af : {2.5, 4.5, 5.5}) {
    const double cold = evaluateJmg(1e10, 50, Af)[0].value;
    double previous = cold;
    for (double Tw : {100.0, 150.0}) {
      const double warmer = evaluateJmg(1e10, Tw, Af)[0].value;
      EXPECT_GT(warmer, previous) << Tw << " K, " << Af << " eV";
      EXPECT_LT(warmer / cold - 1, 3e-3) << Tw << " K, " << Af << " eV";
      previous = warmer;
    }
  }
}

}  // namespace
}  // namespace emission
