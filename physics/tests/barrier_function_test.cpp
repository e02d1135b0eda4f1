// The Murphy-Good barrier function v(y): the exact one from complete
// elliptic integrals against values of an independent evaluation and its
// differential equation, the closed approximation against the exact one,
// and the exact model carried through the tables bit for bit.
#include "physics/barrier_function.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <span>

#include "physics/barrier.h"
#include "physics/integrand_params.h"
#include "physics/murphy_good.h"
#include "physics/point_integrals.h"

namespace emission {
namespace {

constexpr double sqrt2 = std::numbers::sqrt2;
constexpr double eps = std::numeric_limits<double>::epsilon();

TEST(ExactBarrierFunctionTest, KnownValues) {
  // mpmath 1.3 at 40 digits, v = sqrt(1+y) (ellipe(m) - y ellipk(m)) with
  // m = (1-y)/(1+y) for y <= 1, -sqrt(y/2) ((y+1) ellipk(m) - 2 ellipe(m))
  // with m = (y-1)/(2y) above, at the double y given. The tolerance: a few
  // ulps of the value; for small y, where E = K (1 - S) and K grows like
  // ln(4/sqrt(1 - m)) (about 8 at the smallest abscissa), that many more;
  // for the values near the top, where v is a difference that vanishes, a
  // few ulps of the terms (about 1).
  const struct {
    double y;
    double v;
    double tolerance;
  } cases[] = {
      {0.5, 0.6899683693753507, 4 * eps},  // the 0.6899683693754
      {1.2, -0.35340758952142013, 4 * eps},
      {sqrt2, -0.77414645477227512, 4 * eps},
      {0.25, 0.90676592321474155, 4 * eps},
      {1.3, -0.54460405252513505, 4 * eps},
      {1e-6, 0.99999999999385189, 32 * eps},
      {sqrt2 / 524288, 0.99999999995797408, 32 * eps},  // the smallest abscissa of the integration
      {1 - 0x1p-27, 1.2413271501140594e-8, 1e-8 * 1e-14},
      {1 + 0x1p-26, -2.4826543175692589e-8, 2e-8 * 1e-14},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(vExact(c.y), c.v, c.tolerance) << "y = " << c.y;
  }
  EXPECT_EQ(vExact(1.0), 0.0);
  EXPECT_EQ(vExact(0.0), 1.0);
  EXPECT_TRUE(std::isnan(vExact(-1e-300)));
  EXPECT_TRUE(std::isnan(vExact(std::numeric_limits<double>::quiet_NaN())));
}

// v as a function of f = y**2.
double vOfF(double f) { return vExact(std::sqrt(f)); }

TEST(ExactBarrierFunctionTest, SatisfiesItsDifferentialEquationOnBothSidesOfTheTop) {
  // f (1 - f) v''(f) = (3/16) v with f = y**2 (the hypergeometric equation
  // of the image-force barrier). v'' by central differences with step h:
  // truncation about h**2 v''''/12, rounding about 4 eps / h**2; both far
  // below the tolerance.
  constexpr double h = 1e-4;
  for (const double f : {0.05, 0.2, 0.4, 0.6, 0.8, 0.95, 0.999, 1.001, 1.05, 1.3, 1.6, 1.95}) {
    const double second = (vOfF(f + h) - 2 * vOfF(f) + vOfF(f - h)) / (h * h);
    EXPECT_NEAR(f * (1 - f) * second, 3.0 / 16.0 * vOfF(f), 1e-6) << "f = " << f;
  }
}

TEST(ExactBarrierFunctionTest, TheClosedApproximationLiesWithin2e4) {
  double worst = 0;
  for (int i = 0; i <= 20000; ++i) {
    const double y = sqrt2 * i / 20000;
    if (y == 0) continue;  // vMG(0) is NaN (0 ln 0); its limit is 1
    worst = std::max(worst, std::abs(vMG(y) - vExact(y)));
  }
  EXPECT_LT(worst, 2e-4);
  EXPECT_GT(worst, 1e-5);  // it is an approximation, not the function
}

TEST(PlanarBarrierTest, EachModelsTableHoldsThatModelsTransmission) {
  for (const MurphyGoodModel model : {MurphyGoodModel::approximate, MurphyGoodModel::exact}) {
    const PlanarBarrier barrier(1e9, model);
    EXPECT_EQ(barrier.TunnelFac(), tunnellingFactor(1e9));
    for (int n = 2; n <= 12; ++n) {
      const std::span<const double> y = barrier.range().abscissae().stage(n).abscissae;
      const std::span<const double> D = barrier.transmission(n);
      ASSERT_EQ(D.size(), y.size());
      for (std::size_t i = 0; i < y.size(); ++i) {
        const double expected =
            planarTransmission(barrier.TunnelFac(), std::sqrt((y[i] * y[i]) * y[i]), barrierFunction(y[i], model));
        ASSERT_EQ(D[i], expected) << "stage " << n;
        ASSERT_EQ(barrier.transmissionAt(y[i]), expected) << "stage " << n;
      }
    }
  }
}

TEST(ExactModelTest, TabulatedAndStraightforwardGiveTheSameBits) {
  const EmissionModel exact{MurphyGoodModel::exact, 1.0};
  const struct {
    double Ew, Tw, Af;
  } points[] = {{1e9, 2000, 4.5}, {5e9, 300, 4.5}, {1e8, 3000, 4.5}, {1e9, 1500, 3.0}, {7.943e9, 450, 4.5}};
  for (const auto& p : points) {
    const PlanarBarrier table(p.Ew, MurphyGoodModel::exact);
    const JmgOutcome straightforward = evaluateJmg(p.Ew, p.Tw, p.Af, {}, exact);
    const JmgOutcome tabulated = evaluatePointIntegrals<JmgIntegrals>(table, p.Tw, p.Af, {}, exact);
    EXPECT_EQ(tabulated[0].value, straightforward[0].value) << p.Tw << " K, " << p.Ew << " V/m";
    EXPECT_EQ(tabulated.evaluations, straightforward.evaluations);
    EXPECT_NE(straightforward[0].value, evaluateJmg(p.Ew, p.Tw, p.Af)[0].value);
  }
}

}  // namespace
}  // namespace emission
