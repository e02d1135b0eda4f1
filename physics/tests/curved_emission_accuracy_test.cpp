// Thermo-field emission through the curved emitter's barrier: the
// long-double reference of curved_barrier_reference.h against the check
// values published with the request for the curved model, and the curved
// model's j and q (through the barrier seam) against the check values, the
// reference's pinned values over the broad range, and the exact planar
// model at a radius of 1 m.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "physics/curved_barrier.h"
#include "physics/emission_formulas.h"
#include "physics/physical_constants.h"
#include "physics/point_integrals.h"
#include "physics/tests/curved_barrier_reference.h"
#include "physics/tests/curved_reference_values.h"

namespace emission {
namespace {

namespace ref = reference;

struct CheckValue {
  double radius_nm, Ew, Tw, Af;  // nm, V/m, K, eV; gamma = 10
  double j, q;                   // A/m**2, W/m**2
};

// The converged values published with the request for the curved model
// (gamma = 10).
constexpr CheckValue checkValues[] = {
    {200, 3e9, 3000, 4.5, 2108297250.935076, 5172055196.236566},
    {20, 6e9, 300, 4.5, 26848597874.718025, -5970752525.450768},
    {10, 5e9, 1000, 4.5, 1645899364.1560779, -58524201.59670137},
    {5, 4e9, 2000, 4.5, 166646819.40068883, 241244470.52974215},
    {2, 8e9, 1000, 5.5, 385916847.312289, -9524221.7237071},
};
constexpr double checkGamma = 10;

TEST(CurvedEmissionReferenceTest, ReproducesThePublishedCheckValues) {
  for (const CheckValue& c : checkValues) {
    const ref::Fluxes r = ref::curvedCurrentAndEnergyFlux(c.Ew, c.Tw, c.Af, c.radius_nm, checkGamma);
    // Measured: within 1.1e-13 of each value, the quadratures' own
    // estimates below 1e-11.
    EXPECT_LT(r.jError, 1e-10L);
    EXPECT_LT(r.qError, 1e-10L);
    EXPECT_NEAR(static_cast<double>(r.j), c.j, 1e-12 * c.j) << c.radius_nm << " nm";
    EXPECT_NEAR(static_cast<double>(r.q), c.q, 1e-12 * static_cast<double>(std::abs(r.q) + r.kT * r.j))
        << c.radius_nm << " nm";
  }
}

EmissionModel curvedModel(double radius_m, double gamma) {
  return {MurphyGoodModel::exact, 1.0, CurvedTip{radius_m, gamma}};
}

// The stated accuracy of j, and of q relative to |q| + kT j (a scale that
// stays finite where q passes through zero at the inversion temperature).
constexpr double bound = 1e-5;

struct Deviations {
  double j, q;
};
Deviations deviations(const PointOutcome<2>& o, double Tw, double j, double q) {
  return {std::abs(o[0].value - j) / j, std::abs(o[1].value - q) / (std::abs(q) + thermalEnergy_eV(Tw) * j)};
}

TEST(CurvedEmissionAccuracyTest, HoldsThePublishedCheckValues) {
  for (const CheckValue& c : checkValues) {
    const PointOutcome<2> o =
        evaluateCurrentAndEnergyFlux(c.Ew, c.Tw, c.Af, {}, curvedModel(c.radius_nm * 1e-9, checkGamma));
    ASSERT_EQ(o.failure, IntegrationFailure::none);
    const Deviations d = deviations(o, c.Tw, c.j, c.q);
    EXPECT_LT(d.j, bound) << c.radius_nm << " nm";
    EXPECT_LT(d.q, bound) << c.radius_nm << " nm";
  }
}

TEST(CurvedEmissionAccuracyTest, AgreesWithTheReferenceOverTheBroadRange) {
  // R 1-1000 nm, gamma 2-100, 2-12 GV/m, 300-3000 K, 2.5-5.5 eV; measured
  // at most 4.7e-6 in j and 3.2e-6 in q.
  for (const ref::CurvedReferenceValue& r : ref::curvedReferenceValues) {
    const PointOutcome<2> o =
        evaluateCurrentAndEnergyFlux(r.Ew, r.Tw, r.Af, {}, curvedModel(r.radius_nm * 1e-9, r.gamma));
    ASSERT_EQ(o.failure, IntegrationFailure::none) << r.radius_nm << " nm, " << r.Ew << " V/m, " << r.Tw << " K";
    const Deviations d = deviations(o, r.Tw, r.j, r.q);
    EXPECT_LT(d.j, bound) << r.radius_nm << " nm, gamma " << r.gamma << ", " << r.Ew << " V/m, " << r.Tw << " K, "
                          << r.Af << " eV";
    EXPECT_LT(d.q, bound) << r.radius_nm << " nm, gamma " << r.gamma << ", " << r.Ew << " V/m, " << r.Tw << " K, "
                          << r.Af << " eV";
  }
}

TEST(CurvedEmissionAccuracyTest, TabulatedAndStraightforwardPassesGiveTheSameDoubles) {
  for (const ref::CurvedReferenceValue& r : ref::curvedReferenceValues) {
    const EmissionModel model = curvedModel(r.radius_nm * 1e-9, r.gamma);
    const CurvedBarrier barrier(r.Ew, r.radius_nm * 1e-9, r.gamma);
    const PointOutcome<2> tabulated =
        evaluatePointIntegrals<CurrentAndEnergyFluxIntegrals>(barrier, r.Tw, r.Af, {}, model, IntegrandForm::tabulated);
    const PointOutcome<2> straightforward = evaluatePointIntegrals<CurrentAndEnergyFluxIntegrals>(
        barrier, r.Tw, r.Af, {}, model, IntegrandForm::straightforward);
    EXPECT_EQ(tabulated[0].value, straightforward[0].value);
    EXPECT_EQ(tabulated[1].value, straightforward[1].value);
  }
}

TEST(CurvedEmissionAccuracyTest, AMetreRadiusIsTheExactPlanarModel) {
  // At R = 1 m the curvature's corrections to G are of order x / R, below
  // 1e-8. At the default tolerance two converged integrations of nearly the
  // same integrand may still accept different stages (each within the
  // tolerance of the true value: measured 1.6e-6 apart at 3000 K, 1e9 V/m,
  // 4.5 eV, where the curved pass is the one within 1e-8 of the reference);
  // at a tolerance of 1e-9 both are converged well beyond 1e-6.
  RombergSettings tight;
  tight.relativeTolerance = 1e-9;
  tight.confirmationTolerance = 1e-8;
  const EmissionModel planar{MurphyGoodModel::exact};
  for (const double Ew : {1e8, 1e9, 2e9, 5e9, 1.2e10}) {
    for (const double Tw : {300.0, 1000.0, 3000.0}) {
      for (const double Af : {2.5, 4.5, 5.5}) {
        if (!(Af > schottkyLowering_eV(Ew))) continue;
        const PointOutcome<2> curved = evaluateCurrentAndEnergyFlux(Ew, Tw, Af, tight, curvedModel(1.0, 10));
        const PointOutcome<2> flat = evaluateCurrentAndEnergyFlux(Ew, Tw, Af, tight, planar);
        ASSERT_EQ(curved.failure, IntegrationFailure::none);
        EXPECT_NEAR(curved[0].value, flat[0].value, 1e-6 * flat[0].value) << Ew << " V/m, " << Tw << " K, " << Af;
        const Deviations d = deviations(curved, Tw, flat[0].value, flat[1].value);
        EXPECT_LT(d.q, 1e-6) << Ew << " V/m, " << Tw << " K, " << Af;
      }
    }
  }
}

TEST(CurvedBarrierTest, EndsItsRangeAtItsOwnHandOverLevel) {
  const CurvedBarrier barrier(5e9, 10e-9, 10);
  const CurvedPotential& potential = barrier.potential();
  const double DelA = potential.planarLowering_eV();
  const double lowering = potential.lowering_eV();
  EXPECT_LT(lowering, DelA);
  EXPECT_DOUBLE_EQ(barrier.range().end(), std::numbers::sqrt2 * DelA / lowering);
  // E_z = Af - (Af - U_m) / sqrt(2), in kT.
  const double Tw = 1000, Af = 4.5;
  EXPECT_NEAR(barrier.handOverLevel_kT(Tw, Af), (Af - lowering / std::numbers::sqrt2) / thermalEnergy_eV(Tw), 1e-12);
  // The transmission of the Gamow exponent at the level of y, DelA / y below
  // the vacuum level: 1/2 at the top.
  EXPECT_NEAR(barrier.transmissionAt(DelA / lowering), 0.5, 1e-12);
  for (const double y : {0.3, 0.8, 1.2, barrier.range().end()}) {
    EXPECT_NEAR(barrier.transmissionAt(y), 1 / (1 + std::exp(potential.gamowExponent(DelA / y))), 1e-15) << y;
    // No field slope: the field derivatives are not formed for this barrier.
    EXPECT_TRUE(std::isnan(barrier.columnAt(BarrierColumn::fieldSlope, y))) << y;
  }
}

}  // namespace
}  // namespace emission
