// The exact Murphy-Good model's jMG against an independent evaluation of
// the same physics: Richardson's A*Tw**2 times the integral over all levels
// u (in kT, from the Fermi level) of the transmission D times the supply
// ln(1 + exp(-u)), with D = 1 above the level z of y = sqrt(2). Here that
// integral is computed in long double by adaptive Gauss-Kronrod quadrature,
// with v(y) from Boost.Math's complete elliptic integrals (Carlson's forms,
// not the arithmetic-geometric mean of the model), the exact supply and the
// exact integral above z: neither the barrier function, the closed-form
// term, the supply series nor the Romberg extrapolation is shared.
#include <gtest/gtest.h>

#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <boost/math/special_functions/ellint_1.hpp>
#include <boost/math/special_functions/ellint_2.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "physics/murphy_good.h"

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

// Murphy and Good's v(y); Boost takes the modulus k = sqrt(m).
Real exactBarrierFunction(Real y) {
  if (y <= 0) return 1;
  if (y <= 1) {
    const Real k = std::sqrt((1 - y) / (1 + y));
    return std::sqrt(1 + y) * (boost::math::ellint_2(k) - y * boost::math::ellint_1(k));
  }
  const Real k = std::sqrt((y - 1) / (2 * y));
  return -std::sqrt(y / 2) * ((y + 1) * boost::math::ellint_1(k) - 2 * boost::math::ellint_2(k));
}

Real supply(Real u) { return u > 0 ? std::log1p(std::exp(-u)) : -u + std::log1p(std::exp(u)); }

struct ReferenceValue {
  Real jMG;
  Real relativeError;  // the quadrature's own error estimate
};

ReferenceValue referenceExactJmg(Real Ew, Real Tw, Real Af) {
  const Real DelA = schottky * std::sqrt(Ew);
  const Real TunnelFac = tunnelling / std::sqrt(std::sqrt(Ew));
  const Real Af_kT = Af * kelvinPerEv / Tw;
  const Real DelA_kT = DelA * kelvinPerEv / Tw;
  const Real z = Af_kT - DelA_kT / sqrt2;
  auto below = [&](Real y) -> Real {
    if (y <= 0) return 0;
    const Real exponent = TunnelFac * exactBarrierFunction(y) / (y * std::sqrt(y));
    const Real D = 1 / (1 + std::exp(exponent));
    return D * supply(Af_kT - DelA_kT / y) * DelA_kT / (y * y);
  };
  // Pieces split at the barrier top and at the Fermi level (the edge of
  // the supply, sharp at low temperature).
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
  Real topError = 0;
  total += Quadrature::integrate(supply, z, std::numeric_limits<Real>::infinity(), 15, referenceTolerance, &topError);
  error += topError;
  return {richardson * Tw * Tw * total, error / total};
}

constexpr Real smallestComparedCurrent = 1e-250L;
// The stated accuracy of the integration, the same for both models.
constexpr double bound = 1e-5;
const EmissionModel exactModel{MurphyGoodModel::exact, 1.0};

TEST(ExactJmgAccuracyTest, AgreesWithAnIndependentQuadratureAcrossTheRegimes) {
  const double temperatures[] = {50, 150, 300, 700, 1200, 2000, 3000};
  const double fields[] = {1e7, 3e7, 1e8, 3e8, 1e9, 3e9, 1e10};
  const double workFunctions[] = {2.5, 3.5, 4.5, 5.5};
  double worst = 0;
  int compared = 0;
  for (double Af : workFunctions) {
    for (double Ew : fields) {
      for (double Tw : temperatures) {
        const ReferenceValue ref = referenceExactJmg(Ew, Tw, Af);
        if (ref.jMG < smallestComparedCurrent) continue;
        ASSERT_LT(ref.relativeError, 1e-10L) << Tw << " K, " << Ew << " V/m, " << Af << " eV";
        const JmgOutcome o = evaluateJmg(Ew, Tw, Af, {}, exactModel);
        ASSERT_EQ(o.failure, IntegrationFailure::none) << Tw << " K, " << Ew << " V/m, " << Af << " eV";
        const double deviation = static_cast<double>(std::abs((o.jMG - ref.jMG) / ref.jMG));
        EXPECT_LT(deviation, bound) << Tw << " K, " << Ew << " V/m, " << Af << " eV";
        worst = std::max(worst, deviation);
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 150);
  std::printf("compared %d points, largest relative deviation %.3g\n", compared, worst);
}

TEST(ExactJmgAccuracyTest, ReferencePoints) {
  // jMG of the exact model, A/m**2, from a converged exact-Murphy-Good
  // quadrature (the issue that introduced the exact model); the reference
  // above must reproduce them to their last digit, and jMG within bound.
  const struct {
    double Tw, Ew, Af;
    double jMG;
  } points[] = {{2000, 1e9, 4.5, 33052.859515},
                {300, 5e9, 4.5, 3790037821.6},
                {3000, 1e8, 4.5, 1306220.4185},
                {1500, 1e9, 3.0, 4649010.2283}};
  for (const auto& p : points) {
    const ReferenceValue ref = referenceExactJmg(p.Ew, p.Tw, p.Af);
    EXPECT_NEAR(static_cast<double>(ref.jMG) / p.jMG, 1.0, 2e-10) << p.Tw << " K, " << p.Ew << " V/m";
    const double jMG = evaluateJmg(p.Ew, p.Tw, p.Af, {}, exactModel).jMG;
    EXPECT_NEAR(jMG / p.jMG, 1.0, bound) << p.Tw << " K, " << p.Ew << " V/m";
  }
}

}  // namespace
}  // namespace emission
