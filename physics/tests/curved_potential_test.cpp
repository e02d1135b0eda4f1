// The potential in front of a curved emitter: its constants, top, turning points and
// Gamow exponent against the long-double reference of
// curved_barrier_reference.h (bisection and tanh-sinh quadrature on x), its
// planar limit against Murphy and Good's exact v(y), and the convergence of
// its Gauss-Legendre rule.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

#include "physics/barrier_function.h"
#include "physics/curved_potential.h"
#include "physics/emission_formulas.h"
#include "physics/integrand.h"
#include "physics/integrand_params.h"
#include "physics/tests/curved_barrier_reference.h"

namespace emission {
namespace {

// Shapes and fields across the model's range: R 1-1000 nm, gamma from
// barely above 1 to 100, fields 1-20 GV/m.
constexpr double radii_nm[] = {1, 2, 5, 20, 100, 1000};
constexpr double gammas[] = {1.01, 2, 10, 100};
constexpr double fields_V_per_m[] = {1e9, 2e9, 5e9, 1.2e10, 2e10};

TEST(CurvedPotentialConstantsTest, AreTheProgramsOwnSchottkyAndTunnellingCoefficients) {
  // Q from 2 sqrt(Q F) = 3.794687303e-5 sqrt(Ew), c from the triangular
  // barrier's exponent (4/3) c phi**1.5 / F = 1596.765526 Ew**(-1/4) / y**1.5.
  const long double cs = 3.794687303e-5L;
  EXPECT_NEAR(imageChargeConstant_eVnm, static_cast<double>(cs * cs * 1e9L / 4), 1e-16);
  EXPECT_NEAR(gamowConstant_per_nm_sqrt_eV, static_cast<double>(0.75L * 1596.765526e-9L / std::pow(cs, 1.5L)), 1e-15);
}

TEST(CurvedShapeTest, NamesTheInvalidParameter) {
  struct Case {
    double radius_m, gamma;
    CurvedShapeFault fault;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {1e-9, 1.0000001, CurvedShapeFault::none}, {1.0, 100, CurvedShapeFault::none},
      {0.99e-9, 10, CurvedShapeFault::radius},   {0, 10, CurvedShapeFault::radius},
      {-20e-9, 10, CurvedShapeFault::radius},    {nan, 10, CurvedShapeFault::radius},
      {inf, 10, CurvedShapeFault::radius},       {20e-9, 1, CurvedShapeFault::gamma},
      {20e-9, 0.5, CurvedShapeFault::gamma},     {20e-9, nan, CurvedShapeFault::gamma},
      {20e-9, inf, CurvedShapeFault::gamma},     {nan, nan, CurvedShapeFault::radius},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(curvedShapeFault(c.radius_m, c.gamma), c.fault) << c.radius_m << " m, gamma " << c.gamma;
  }
}

TEST(CurvedPotentialTest, TopAndTurningPointsAgreeWithTheReferenceAndNeverTheSpuriousRoots) {
  for (const double R : radii_nm) {
    for (const double gamma : gammas) {
      for (const double Ew : fields_V_per_m) {
        const CurvedPotential barrier(Ew, R * 1e-9, gamma);
        const reference::CurvedBarrier ref(Ew, R, gamma);
        const double L = barrier.lowering_eV();
        EXPECT_NEAR(barrier.top_nm(), static_cast<double>(ref.top()), 1e-7 * barrier.top_nm());
        EXPECT_NEAR(L, static_cast<double>(ref.lowering()), 1e-14);
        for (const double depth : {1.0000001, 1.01, 1.5, 3.0, 10.0}) {
          const double phi = depth * L;
          const auto [x1, x2] = barrier.turningPoints(phi);
          const auto [r1, r2] = ref.turningPoints(phi);
          EXPECT_GT(x1, 0);
          EXPECT_LT(x1, barrier.top_nm());
          EXPECT_GT(x2, barrier.top_nm());
          EXPECT_NEAR(x1, static_cast<double>(r1), 1e-12 * x2) << R << " nm, gamma " << gamma << ", " << Ew;
          EXPECT_NEAR(x2, static_cast<double>(r2), 1e-12 * x2) << R << " nm, gamma " << gamma << ", " << Ew;
        }
        for (const double depth : {0.999, 0.9, 0.8, 1 / std::numbers::sqrt2}) {
          const double phi = depth * L;
          const std::complex<double> z = barrier.complexTurningPoint(phi);
          EXPECT_GT(z.imag(), 0);
          EXPECT_LT(std::abs(barrier.depthFunction(z) - phi), 1e-13 * L) << R << " nm, gamma " << gamma << ", " << Ew;
          // The root on the branch followed from the top, not one near -2R
          // or -a/gamma.
          EXPECT_LT(std::abs(z - static_cast<std::complex<double>>(ref.complexTurningPoint(phi))), 1e-10 * std::abs(z));
        }
      }
    }
  }
}

TEST(CurvedPotentialTest, FollowsTheComplexTurningPointWhereTheTopsParabolaLeadsElsewhere) {
  // Strongly curved tips at low fields (chi0 = Af / (F R) of 10 to 50, far
  // beyond the model's range): Newton's method from the top's parabola
  // converges to a real root of another branch at the hand-over depth, and
  // the branch is followed from the top instead.
  struct Case {
    double radius_nm, gamma, Ew;
  };
  for (const Case c : {Case{1, 100, 1e8}, Case{3, 100, 1e7}}) {
    const CurvedPotential barrier(c.Ew, c.radius_nm * 1e-9, c.gamma);
    const reference::CurvedBarrier ref(c.Ew, c.radius_nm, c.gamma);
    const double phi = 0.7072 * barrier.lowering_eV();
    const std::complex<double> z = barrier.complexTurningPoint(phi);
    EXPECT_LT(std::abs(z - static_cast<std::complex<double>>(ref.complexTurningPoint(phi))), 1e-10 * std::abs(z));
    // The rule converges more slowly on the long path of so wide a barrier:
    // measured 1.2e-4 at G = -16.
    EXPECT_NEAR(barrier.gamowExponent(phi), static_cast<double>(ref.gamow(phi)), 3e-4);
  }
}

TEST(CurvedPotentialTest, ExponentIsFiniteDownToTheLowestField) {
  for (const double R : radii_nm) {
    for (const double gamma : gammas) {
      for (const double Ew : {10.0, 1e3, 1e5, 1e7}) {
        const CurvedPotential barrier(Ew, R * 1e-9, gamma);
        for (double depth = 1 / std::numbers::sqrt2; depth < 20; depth *= 1.17) {
          EXPECT_TRUE(std::isfinite(barrier.gamowExponent(depth * barrier.lowering_eV())))
              << R << " nm, gamma " << gamma << ", " << Ew << " V/m, depth " << depth;
        }
      }
    }
  }
}

TEST(CurvedPotentialTest, WithoutAFieldHasNoTop) {
  for (const double Ew :
       {0.0, -1.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    const CurvedPotential barrier(Ew, 20e-9, 10);
    EXPECT_TRUE(std::isnan(barrier.top_nm())) << Ew;
    EXPECT_TRUE(std::isnan(barrier.lowering_eV())) << Ew;
    EXPECT_TRUE(std::isnan(barrier.gamowExponent(4.5))) << Ew;
  }
}

TEST(CurvedPotentialTest, TopLiesAboveThePlanarOneByAboutOnePointFiveQOverR) {
  // To first order in 1/R, U_m = Af - 2 sqrt(F Q) + 1.5 Q / R.
  for (const double Ew : fields_V_per_m) {
    const CurvedPotential barrier(Ew, 1e-6, 10);
    const double firstOrder = schottkyLowering_eV(Ew) - 1.5 * imageChargeConstant_eVnm / 1000;
    EXPECT_LT(barrier.lowering_eV(), schottkyLowering_eV(Ew));
    EXPECT_NEAR(barrier.lowering_eV(), firstOrder, 2e-3 * (schottkyLowering_eV(Ew) - firstOrder)) << Ew;
  }
}

// Below G = 100 the transmission matters for any current; deeper, the
// exponent is asked only to be right in relation to its size.
constexpr double transmittingExponent = 100;

TEST(CurvedPotentialTest, GamowExponentAgreesWithTheReferenceBelowAndAboveTheTop) {
  double worstTransmitting = 0;
  double worstRelative = 0;
  for (const double R : radii_nm) {
    for (const double gamma : gammas) {
      for (const double Ew : fields_V_per_m) {
        const CurvedPotential barrier(Ew, R * 1e-9, gamma);
        const reference::CurvedBarrier ref(Ew, R, gamma);
        for (double depth = 1 / std::numbers::sqrt2; depth < 20; depth *= 1.17) {
          const double phi = depth * barrier.lowering_eV();
          const double G = barrier.gamowExponent(phi);
          const double expected = static_cast<double>(ref.gamow(phi));
          const double error = std::abs(G - expected);
          if (std::abs(expected) < transmittingExponent) worstTransmitting = std::max(worstTransmitting, error);
          worstRelative = std::max(worstRelative, error / std::abs(expected));
        }
      }
    }
  }
  // Measured: 6.2e-9 and 2.9e-6 at 32 nodes.
  EXPECT_LT(worstTransmitting, 5e-8);
  EXPECT_LT(worstRelative, 1e-5);
}

TEST(CurvedPotentialTest, GaussLegendreRuleConvergesGeometrically) {
  // The largest change of G below G = 100 from n nodes to 64, over the
  // shapes, fields and depths: each step of 8 nodes gains more than a
  // factor of 10.
  auto largestChange = [](int nodes) {
    double worst = 0;
    for (const double R : radii_nm) {
      for (const double gamma : gammas) {
        const CurvedPotential coarse(5e9, R * 1e-9, gamma, nodes);
        const CurvedPotential fine(5e9, R * 1e-9, gamma, 64);
        for (double depth = 1 / std::numbers::sqrt2; depth < 20; depth *= 1.17) {
          const double phi = depth * fine.lowering_eV();
          const double G = fine.gamowExponent(phi);
          if (std::abs(G) < transmittingExponent) worst = std::max(worst, std::abs(coarse.gamowExponent(phi) - G));
        }
      }
    }
    return worst;
  };
  const double at16 = largestChange(16);
  const double at24 = largestChange(24);
  const double at32 = largestChange(32);
  EXPECT_LT(at24, at16 / 10);
  EXPECT_LT(at32, at24 / 10);
  EXPECT_LT(at32, 5e-8);
}

TEST(CurvedPotentialTest, FarFromTheEmitterIsMurphyAndGoodsPlanarBarrier) {
  // R = 1 km: the curvature's corrections, of order x / R, are below 1e-11
  // (the top's, 1.5 Q / R, is 5.4e-13 eV).
  struct Case {
    double y, tolerance;
  };
  // Through the top and on the continued branch up to y = sqrt(2); at
  // y = 0.05, G is about 400 and the rule's 1e-8 of it shows.
  const Case cases[] = {{0.05, 3e-8}, {0.2, 1e-9},   {0.5, 1e-9}, {0.9, 1e-9}, {0.999, 1e-9},
                        {1.0, 1e-9},  {1.001, 1e-9}, {1.2, 1e-9}, {1.4, 1e-9}, {upperIntegrationLimit, 1e-9}};
  for (const double Ew : fields_V_per_m) {
    const CurvedPotential barrier(Ew, 1e3, 10);
    EXPECT_NEAR(barrier.lowering_eV(), schottkyLowering_eV(Ew), 1e-12);
    EXPECT_LT(barrier.rho(), 1e-11);
    for (const Case& c : cases) {
      EXPECT_NEAR(barrier.barrierFunction(c.y), vExact(c.y), c.tolerance) << Ew << " V/m, y = " << c.y;
    }
  }
}

TEST(CurvedPotentialTest, ExponentFallsThroughZeroAtTheTop) {
  const CurvedPotential barrier(5e9, 5e-9, 10);
  const double L = barrier.lowering_eV();
  EXPECT_EQ(barrier.gamowExponent(L), 0.0);
  // Linear through the top: G = 2 pi c (phi - L) / sqrt(2 W''(x_m)).
  const double above = barrier.gamowExponent(L * (1 + 1e-6));
  const double below = barrier.gamowExponent(L * (1 - 1e-6));
  EXPECT_GT(above, 0);
  EXPECT_LT(below, 0);
  EXPECT_NEAR(above, -below, 1e-5 * above);
}

}  // namespace
}  // namespace emission
