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
    return (1 - y2) / (1 - 0.03270942187006153L * y2) +
           3 * y2 * std::log(y2) / (16 * (1 - 0.06611858813773223L * y2));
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
  total += Quadrature::integrate(supply, z, std::numeric_limits<Real>::infinity(), 15, referenceTolerance,
                                 &topError);
  error += topError;
  return {richardson * Tw * Tw * total, error / total};
}

// Reference values far below the double range cannot be compared: the
// program's current underflows there, and its integration stops on a zero
// integral.
constexpr Real smallestComparedCurrent = 1e-250L;

// Two error sources separate the program from the reference: the closed-form
// term (relative deviation below 5e-5 of its part) and the Romberg
// integration (converged when its last correction is within 1e-6). Most
// points agree to that. The convergence test can also be fooled: a
// five-point extrapolation whose last correction happens to be tiny while
// the trapezoid sums are still far from their limit (the integrand has a
// kink at the barrier top y = 1, so the sums approach their limit only as
// step**2). On this grid the worst such point (300 K, 3e8 V/m) is off by
// 4.5e-4.
constexpr double typicalBound = 6e-5;
constexpr double worstBound = 5e-4;
constexpr double leastShareWithinTypicalBound = 0.9;

TEST(JmgAccuracyTest, AgreesWithHighAccuracyQuadratureAcrossTheRegimes) {
  const double temperatures[] = {50, 150, 300, 700, 1200, 2000, 3000};
  const double fields[] = {1e7, 3e7, 1e8, 3e8, 1e9, 3e9, 1e10};
  const double workFunctions[] = {2.5, 3.5, 4.5, 5.5};
  double worst = 0;
  int compared = 0;
  int withinTypical = 0;
  for (double Af : workFunctions) {
    for (double Ew : fields) {
      for (double Tw : temperatures) {
        const ReferenceValue ref = referenceJmg(Ew, Tw, Af);
        if (ref.jMG < smallestComparedCurrent) continue;
        ASSERT_LT(ref.relativeError, 1e-10L) << Tw << " K, " << Ew << " V/m, " << Af << " eV";
        const JmgOutcome o = evaluateJmg(Ew, Tw, Af);
        ASSERT_EQ(o.failure, IntegrationFailure::none) << Tw << " K, " << Ew << " V/m, " << Af << " eV";
        const double deviation = static_cast<double>(std::abs((o.jMG - ref.jMG) / ref.jMG));
        EXPECT_LT(deviation, worstBound) << Tw << " K, " << Ew << " V/m, " << Af << " eV";
        worst = std::max(worst, deviation);
        ++compared;
        if (deviation < typicalBound) ++withinTypical;
      }
    }
  }
  EXPECT_GT(compared, 150);
  EXPECT_GE(withinTypical, leastShareWithinTypicalBound * compared);
  std::printf("compared %d points, %d within %g, largest relative deviation %.3g\n", compared,
              withinTypical, typicalBound, worst);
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
            static_cast<double>(evaluateJmg(Ew, Tw, Af).jMG / richardsonSchottky(Ew, Tw, Af)) - 1;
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
