// The Fermi-Dirac integrals above a level against the polylogarithm of
// mpmath, an independent arbitrary-precision evaluation.
#include "physics/fermi_dirac_integrals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace emission {
namespace {

constexpr double eps = std::numeric_limits<double>::epsilon();

struct Reference {
  double z;
  double C;   // -Li2(-exp(-z))
  double C3;  // -Li3(-exp(-z))
  double CE;  // z C + 2 C3
};

// mpmath 1.3, mp.dps = 40, printed with nstr(..., 17):
//   C = -polylog(2, -exp(-z)), C3 = -polylog(3, -exp(-z)), CE = z*C + 2*C3.
// The points straddle z = 0 (the reflection), z = 1 (where C3 changes
// method) and reach both ends of the double range of the value.
constexpr Reference references[] = {
    {-700, 2.4500164493406685e+5, 57167818.12051346, -57165515.212819873},
    {-40, 801.64493406684823, 10732.464029340596, -10600.869303992738},
    {-5, 14.138207435970704, 29.064735950879951, -12.561565278093617},
    {-3.3, 7.0533855294921215, 11.454497371936265, -0.36717750345147099},
    {-1, 1.8062860704447743, 2.1641656128127009, 2.5220451551806275},
    {-0.1, 0.89432340773506514, 0.98733949144135763, 1.8852466421092087},
    {-1e-3, 0.82316043064633983, 0.90236549106005386, 1.8039078216894614},
    {0, 0.82246703342411322, 0.90154267736969571, 1.8030853547393914},
    {1e-8, 0.82246702649264144, 0.90154266914502541, 1.8030853465147211},
    {1e-3, 0.82177413620188661, 0.90072055682653896, 1.8022628877892798},
    {0.1, 0.7556106591131613, 0.82267941808986832, 1.7209199020910528},
    {0.5, 0.53321727999488125, 0.56718424449227773, 1.4009771289819961},
    {0.7, 0.44564344269195008, 0.46953444575692148, 1.251019301398208},
    {0.999, 0.33896139259445353, 0.35290368396988673, 1.0444297991416325},
    {1, 0.33864799640345218, 0.35256487929780776, 1.0437777549990677},
    {1.001, 0.33833486915387977, 0.35222638788743269, 1.043125979797899},
    {1.5, 0.2117819796254458, 0.21728341364845282, 0.75223979673507434},
    {2, 0.13101248471442377, 0.13313272938565031, 0.52829042820014815},
    {3, 0.049180720338824227, 0.049481701454796132, 0.24650556392606494},
    {5, 0.0067266308775223981, 0.0067322833054858774, 0.047097720998583745},
    {10, 4.5399414484476335e-5, 4.5399672121747767e-5, 0.00054479348908825889},
    {20, 2.0611536213764693e-9, 2.0611536219075135e-9, 4.5345379671344412e-8},
    {40, 4.248354255291589e-18, 4.248354255291589e-18, 1.7843087872224674e-16},
    {700, 9.8596765437597709e-305, 9.8596765437597709e-305, 6.9214929337193591e-302},
};

// A few units in the last place: the series are summed in double, each
// term rounded once, and exp and log1p are within an ulp.
constexpr double ulpsOfValue = 4;

TEST(FermiDiracIntegralsTest, SupplyAboveMatchesDilogarithm) {
  for (const Reference& r : references) {
    EXPECT_NEAR(supplyAbove(r.z), r.C, ulpsOfValue * eps * r.C) << "z = " << r.z;
  }
}

TEST(FermiDiracIntegralsTest, IntegratedSupplyAboveMatchesTrilogarithm) {
  for (const Reference& r : references) {
    EXPECT_NEAR(integratedSupplyAbove(r.z), r.C3, ulpsOfValue * eps * r.C3) << "z = " << r.z;
  }
}

TEST(FermiDiracIntegralsTest, EnergySupplyAboveMatchesItsPolylogarithms) {
  for (const Reference& r : references) {
    // Below z = 0 the value is a difference of terms of the size |z| C +
    // 2 C3 (near z = -3.3 it passes through zero); its rounding is a few
    // ulps of that size, not of the value.
    const double scale = std::abs(r.z) * r.C + 2 * r.C3;
    EXPECT_NEAR(energySupplyAbove(r.z), r.CE, ulpsOfValue * eps * scale) << "z = " << r.z;
  }
}

TEST(FermiDiracIntegralsTest, EnergySupplyAboveHoldsItsCheckValues) {
  // 3 zeta(3) / 2 (mpmath: 1.5*zeta(3)), and mpmath's z*C + 2*C3 at 1 and -5.
  EXPECT_NEAR(energySupplyAbove(0), 1.803085354739391, 2e-15);
  EXPECT_NEAR(energySupplyAbove(1), 1.043777754999068, 2e-15);
  EXPECT_NEAR(energySupplyAbove(-5), -12.56156527809362, 2e-14);
}

TEST(FermiDiracIntegralsTest, SupplyAboveGivenSupplyMatchesDilogarithm) {
  // The cheap in-integrand form, given L = ln(1 + exp(-u)) formed stably.
  for (const Reference& r : references) {
    const double L = r.z >= 0 ? std::log1p(std::exp(-r.z)) : -r.z + std::log1p(std::exp(r.z));
    // For u < 0, ln(1 + exp(u)) is recovered as L + u, exact to an ulp of
    // L, that is of |u|: the error scales with |u|, not with C.
    const double tolerance = ulpsOfValue * eps * (r.C + std::abs(r.z));
    EXPECT_NEAR(supplyAboveGivenSupply(r.z, L), r.C, tolerance) << "u = " << r.z;
  }
}

TEST(FermiDiracIntegralsTest, ReflectionsHoldAtTheirDefinitions) {
  // The reflections as the header states them, at points not in the table.
  const double zeta2 = 1.6449340668482264;  // mpmath: pi**2/6
  for (double t : {0.25, 2.5, 17.0}) {
    EXPECT_NEAR(supplyAbove(-t), t * t / 2 + zeta2 - supplyAbove(t), 8 * eps * supplyAbove(-t)) << t;
    EXPECT_NEAR(integratedSupplyAbove(-t), integratedSupplyAbove(t) + zeta2 * t + t * t * t / 6,
                8 * eps * integratedSupplyAbove(-t))
        << t;
  }
}

TEST(FermiDiracIntegralsTest, EndsOfTheRange) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(supplyAbove(inf), 0.0);
  EXPECT_EQ(integratedSupplyAbove(inf), 0.0);
  EXPECT_EQ(energySupplyAbove(inf), 0.0);
  EXPECT_EQ(supplyAbove(-inf), inf);
  EXPECT_EQ(integratedSupplyAbove(-inf), inf);
  EXPECT_EQ(energySupplyAbove(-inf), -inf);
  EXPECT_TRUE(std::isnan(supplyAbove(std::nan(""))));
  EXPECT_TRUE(std::isnan(integratedSupplyAbove(std::nan(""))));
  EXPECT_TRUE(std::isnan(energySupplyAbove(std::nan(""))));
}

}  // namespace
}  // namespace emission
