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

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "physics/murphy_good.h"
#include "physics/point_integrals.h"
#include "physics/tests/long_double_reference.h"

namespace emission {
namespace {

using reference::Real;
using reference::ReferenceValue;

using reference::exactBarrierFunction;

ReferenceValue referenceExactJmg(Real Ew, Real Tw, Real Af) {
  return reference::referenceJmg(Ew, Tw, Af, exactBarrierFunction);
}

constexpr Real smallestComparedCurrent = 1e-250L;
// The stated accuracy of the integration, the same for both models.
constexpr double bound = 1e-5;
const EmissionModel exactModel{MurphyGoodModel::exact, 1.0};

TEST(ExactJmgAccuracyTest, AgreesWithAnIndependentQuadratureAcrossTheRegimes) {
  int compared = 0;
  for (double Af : reference::broadGridWorkFunctions_eV) {
    for (double Ew : reference::broadGridFields_V_per_m) {
      for (double Tw : reference::broadGridTemperatures_K) {
        const ReferenceValue ref = referenceExactJmg(Ew, Tw, Af);
        if (ref.jMG < smallestComparedCurrent) continue;
        ASSERT_LT(ref.relativeError, 1e-10L) << Tw << " K, " << Ew << " V/m, " << Af << " eV";
        const JmgOutcome o = evaluateJmg(Ew, Tw, Af, {}, exactModel);
        ASSERT_EQ(o.failure, IntegrationFailure::none) << Tw << " K, " << Ew << " V/m, " << Af << " eV";
        const double deviation = static_cast<double>(std::abs((o[0].value - ref.jMG) / ref.jMG));
        EXPECT_LT(deviation, bound) << Tw << " K, " << Ew << " V/m, " << Af << " eV";
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 150);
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
    const double jMG = evaluateJmg(p.Ew, p.Tw, p.Af, {}, exactModel)[0].value;
    EXPECT_NEAR(jMG / p.jMG, 1.0, bound) << p.Tw << " K, " << p.Ew << " V/m";
  }
}

}  // namespace
}  // namespace emission
