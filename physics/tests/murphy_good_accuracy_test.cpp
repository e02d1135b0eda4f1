// jMG against an independent evaluation of the same physics: the current is
// Richardson's A*Tw**2 times the integral over all levels u (in kT, from the
// Fermi level) of the transmission D times the supply ln(1 + exp(-u)), with
// D = 1 above the level z of y = sqrt(2). Here that integral is computed in
// long double by adaptive Gauss-Kronrod quadrature, with the exact supply
// function and the exact integral above z, so that neither the closed-form
// term, the supply series nor the Romberg extrapolation is shared.
#include "physics/murphy_good.h"

#include <gtest/gtest.h>

#include <boost/math/quadrature/gauss_kronrod.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace emission {
namespace {

using Real = long double;
using Quadrature = boost::math::quadrature::gauss_kronrod<Real, 31>;

constexpr Real richardson = 1201744.27L;
constexpr Real kelvinPerEv = 11600.2896451846L;
constexpr Real schottky = 3.794687303e-5L;
constexpr Real tunnelling = 1596.765526L;
constexpr Real sqrt2 = 1.41421356237309504880168872420969808L;
constexpr Real referenceTolerance = 1e-13L;

// The Murphy-Good barrier function in its closed approximation (the model's
// physics), evaluated in long double.
Real barrierFunction(Real y) {
  const Real y2 = y * y;
  if (y <= 1) {
    return (1 - y2) / (1 - 0.03270942187006153L * y2) + 3 * y2 * std::log(y2) / (16 * (1 - 0.06611858813773223L * y2));
  }
  const Real d = y - 1;
  return -1.666081101809387L * d * (1 + 0.51470654L * d) / (1 + 0.2023289L * d - 0.01341007L * d * d);
}

Real supply(Real u) { return u > 0 ? std::log1p(std::exp(-u)) : -u + std::log1p(std::exp(u)); }

struct ReferenceValue {
  Real jMG;
  Real relativeError;  // the quadrature's own error estimate
};

ReferenceValue referenceJmg(Real Ew, Real Tw, Real Af) {
  const Real DelA = schottky * std::sqrt(Ew);
  const Real TunnelFac = tunnelling / std::sqrt(std::sqrt(Ew));
  const Real Af_kT = Af * kelvinPerEv / Tw;
  const Real DelA_kT = DelA * kelvinPerEv / Tw;
  const Real z = Af_kT - DelA_kT / sqrt2;

  // Below z, in the barrier variable y (u = Af_kT - DelA_kT / y, du =
  // DelA_kT / y**2 dy): transmission times supply.
  auto below = [&](Real y) -> Real {
    if (y <= 0) return 0;
    const Real exponent = TunnelFac * barrierFunction(y) / (y * std::sqrt(y));
    const Real D = 1 / (1 + std::exp(exponent));
    return D * supply(Af_kT - DelA_kT / y) * DelA_kT / (y * y);
  };
  // Pieces split at the barrier top (the kink of v) and at the Fermi level
  // (the edge of the supply, sharp at low temperature).
  std::vector<Real> breaks = {0, 1, sqrt2};
  const Real yFermi = DelA_kT / Af_kT;
  if (yFermi > 0 && yFermi < sqrt2 && yFermi != 1) breaks.push_back(yFermi);
  std::sort(breaks.begin(), breaks.end());
  Real total = 0;
  Real error = 0;
  for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
    Real pieceError = 0;
    total += Quadrature::integrate(below, breaks[i], breaks[i + 1], 15, referenceTolerance, &pieceError);
    error += pieceError;
  }
  // Above z the barrier is no obstacle: the supply alone.
  Real topError = 0;
  total += Quadrature::integrate(supply, z, std::numeric_limits<Real>::infinity(), 15, referenceTolerance, &topError);
  error += topError;
  return {richardson * Tw * Tw * total, error / total};
}

// Reference values far below the double range cannot be compared: the
// program's current underflows there.
constexpr Real smallestComparedCurrent = 1e-250L;

// Two error sources separate the program from the reference: the closed-form
// term (relative deviation below 5e-5 of its part, far less of jMG at these
// points) and the Romberg integration. The convergence test alone can be
// fooled: while the narrow peak of the integrand near the Fermi level spans
// only a few sample steps, the last correction can come out small by chance,
// leaving errors of up to 30 %. Confirmed by the next stage, the integration
// keeps within about 1e-5.
constexpr double worstBound = 2e-5;

double deviationFromReference(double Ew, double Tw, double Af, const JmgOutcome& o) {
  const ReferenceValue ref = referenceJmg(Ew, Tw, Af);
  EXPECT_LT(ref.relativeError, 1e-10L) << Tw << " K, " << Ew << " V/m, " << Af << " eV";
  return static_cast<double>(std::abs((o.jMG - ref.jMG) / ref.jMG));
}

TEST(JmgAccuracyTest, AgreesWithHighAccuracyQuadratureAcrossTheRegimes) {
  const double temperatures[] = {50, 150, 300, 700, 1200, 2000, 3000};
  const double fields[] = {1e7, 3e7, 1e8, 3e8, 1e9, 3e9, 1e10};
  const double workFunctions[] = {2.5, 3.5, 4.5, 5.5};
  double worst = 0;
  int compared = 0;
  for (double Af : workFunctions) {
    for (double Ew : fields) {
      for (double Tw : temperatures) {
        if (referenceJmg(Ew, Tw, Af).jMG < smallestComparedCurrent) continue;
        const JmgOutcome o = evaluateJmg(Ew, Tw, Af);
        ASSERT_EQ(o.failure, IntegrationFailure::none) << Tw << " K, " << Ew << " V/m, " << Af << " eV";
        const double deviation = deviationFromReference(Ew, Tw, Af, o);
        EXPECT_LT(deviation, worstBound) << Tw << " K, " << Ew << " V/m, " << Af << " eV";
        worst = std::max(worst, deviation);
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 150);
  std::printf("compared %d points, largest relative deviation %.3g\n", compared, worst);
}

struct PrematurePoint {
  const char* name;
  double Tw, Ew, Af;   // K, V/m (ten per decade), eV
  double unconfirmed;  // relative error of the first pass, for the record
};

// Points where the first stage that passes the test is far from converged.
const PrematurePoint prematurePoints[] = {
    {"LowWorkFunction", 250, 3.1622776601683795e8, 2.5, -0.296},
    {"HighWorkFunction", 350, 2.5118864315095824e9, 5.5, 0.105},
    {"ThermoField", 479, 7.943282347242822e9, 4.5, -0.049},
    {"HotLowWorkFunction", 1000, 5.011872336272725e9, 3.0, 0.0154},
};

class JmgAccuracyWhereThePassWasPremature : public testing::TestWithParam<PrematurePoint> {};

TEST_P(JmgAccuracyWhereThePassWasPremature, ConfirmedConvergenceMendsIt) {
  const PrematurePoint& p = GetParam();
  const double confirmed = deviationFromReference(p.Ew, p.Tw, p.Af, evaluateJmg(p.Ew, p.Tw, p.Af));
  EXPECT_LT(confirmed, worstBound);
  const RombergSettings unconfirmed{.rule = ConvergenceRule::none};
  const double first = deviationFromReference(p.Ew, p.Tw, p.Af, evaluateJmg(p.Ew, p.Tw, p.Af, unconfirmed));
  EXPECT_NEAR(first, std::abs(p.unconfirmed), 0.001);
}

INSTANTIATE_TEST_SUITE_P(Regions, JmgAccuracyWhereThePassWasPremature, testing::ValuesIn(prematurePoints),
                         [](const testing::TestParamInfo<PrematurePoint>& info) {
                           return std::string(info.param.name);
                         });

TEST(JmgAccuracyTest, RisesWithTemperatureAtHighField) {
  // At 7.943e9 V/m and 4.5 eV the first passes at 450 K (and 475 K) were
  // premature, and the current seemed to fall between 400 and 450 K.
  const double Ew = 7.943282347242822e9;
  double previous = 0;
  for (double Tw : {400.0, 425.0, 450.0, 475.0, 500.0}) {
    const JmgOutcome o = evaluateJmg(Ew, Tw, 4.5);
    EXPECT_LT(deviationFromReference(Ew, Tw, 4.5, o), worstBound) << Tw << " K";
    EXPECT_GT(o.jMG, previous) << Tw << " K";
    previous = o.jMG;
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
        const double excess = static_cast<double>(evaluateJmg(Ew, Tw, Af).jMG / richardsonSchottky(Ew, Tw, Af)) - 1;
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
    const double cold = evaluateJmg(1e10, 50, Af).jMG;
    double previous = cold;
    for (double Tw : {100.0, 150.0}) {
      const double warmer = evaluateJmg(1e10, Tw, Af).jMG;
      EXPECT_GT(warmer, previous) << Tw << " K, " << Af << " eV";
      EXPECT_LT(warmer / cold - 1, 3e-3) << Tw << " K, " << Af << " eV";
      previous = warmer;
    }
  }
}

}  // namespace
}  // namespace emission
