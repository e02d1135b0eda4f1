// The energy flux q and mean emitted energy against the independent
// long-double reference of energy_flux_reference.h, at the points of a
// published table, on a broad grid (its values pinned in
// energy_flux_reference_values.h), and in the physical limits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>

#include "physics/emission_formulas.h"
#include "physics/point_integrals.h"
#include "physics/tests/energy_flux_reference.h"
#include "physics/tests/energy_flux_reference_values.h"

namespace emission {
namespace {

namespace ref = reference;

// The accuracy measure: the error of q relative to |q| + kT j, a scale that
// stays finite where q passes through zero at the inversion temperature.
constexpr double energyFluxTolerance = 1e-5;

struct TablePoint {
  double Tw, Ew, Af;        // K, V/m, eV
  double j, q, meanEnergy;  // A/m**2, W/m**2, eV
};

// The converged values of the approximate model, to the digits given
// (A/m**2, W/m**2, eV), as published with the request for the energy flux.
constexpr TablePoint tablePoints[] = {
    {2000, 1e9, 4.5, 33044.482921, 116235.12178, 3.517534896},
    {300, 5e9, 4.5, 3781289578.8, -740680618.03, -0.1958804272},
    {3000, 1e8, 4.5, 1306208.5869, 6054934.9862, 4.635503891},
    {1000, 5e9, 4.5, 4901829063.3, -391054057.90, -0.07977717151},
    {1500, 1e9, 3.0, 4646807.7609, 8696445.1549, 1.871488041},
};

// Half a unit in the last digit of the table, relative to the value.
double lastDigit(double value, int significantDigits) {
  return 0.5 * std::pow(10.0, std::floor(std::log10(std::abs(value))) - (significantDigits - 1));
}

TEST(EnergyFluxReferenceTest, ReproducesThePublishedTableToItsDigits) {
  for (const TablePoint& p : tablePoints) {
    const ref::Fluxes r = ref::currentAndEnergyFlux(p.Ew, p.Tw, p.Af);
    EXPECT_LT(r.qError, 1e-12L);
    EXPECT_NEAR(static_cast<double>(r.j), p.j, lastDigit(p.j, 11)) << p.Tw << " K, " << p.Ew << " V/m";
    EXPECT_NEAR(static_cast<double>(r.q), p.q, lastDigit(p.q, 11)) << p.Tw << " K, " << p.Ew << " V/m";
    EXPECT_NEAR(static_cast<double>(r.meanEnergy()), p.meanEnergy, lastDigit(p.meanEnergy, 10))
        << p.Tw << " K, " << p.Ew << " V/m";
  }
}

TEST(EnergyFluxAccuracyTest, HoldsThePublishedTable) {
  for (const TablePoint& p : tablePoints) {
    const PointOutcome<2> o = evaluateCurrentAndEnergyFlux(p.Ew, p.Tw, p.Af);
    ASSERT_EQ(o.failure, IntegrationFailure::none);
    const double kT = p.Tw / 11600.2896451846;
    EXPECT_LE(std::abs(o[1].value - p.q), energyFluxTolerance * (std::abs(p.q) + kT * p.j))
        << p.Tw << " K, " << p.Ew << " V/m";
    // jMG, the current of the same pass, within its own stated accuracy.
    EXPECT_NEAR(o[0].value, p.j, 1e-5 * p.j) << p.Tw << " K, " << p.Ew << " V/m";
    EXPECT_NEAR(o[1].value / o[0].value, p.meanEnergy, 1e-5 * (std::abs(p.meanEnergy) + kT))
        << p.Tw << " K, " << p.Ew << " V/m";
  }
}

class EnergyFluxAccuracyOnABroadGrid : public testing::TestWithParam<MurphyGoodModel> {};

// Against the reference's values pinned in energy_flux_reference_values.h
// (the CTest check energy_flux_reference_values recomputes them).
TEST_P(EnergyFluxAccuracyOnABroadGrid, AgreesWithTheReference) {
  const MurphyGoodModel model = GetParam();
  std::size_t compared = 0;
  for (const ref::PinnedFluxes& r : ref::broadGridFluxes) {
    if (r.model != model) continue;
    const PointOutcome<2> o = evaluateCurrentAndEnergyFlux(r.Ew, r.Tw, r.Af, {}, {model, 1.0});
    ASSERT_EQ(o.failure, IntegrationFailure::none) << r.Tw << " K, " << r.Ew << " V/m, " << r.Af << " eV";
    const double deviation = std::abs(o[1].value - r.q) / (std::abs(r.q) + r.kT * r.j);
    EXPECT_LE(deviation, energyFluxTolerance) << r.Tw << " K, " << r.Ew << " V/m, " << r.Af << " eV";
    ++compared;
  }
  EXPECT_GT(compared, 150u);
}

INSTANTIATE_TEST_SUITE_P(Models, EnergyFluxAccuracyOnABroadGrid,
                         testing::Values(MurphyGoodModel::approximate, MurphyGoodModel::exact),
                         [](const testing::TestParamInfo<MurphyGoodModel>& info) {
                           return std::string(info.param == MurphyGoodModel::exact ? "Exact" : "Approximate");
                         });

TEST(EnergyFluxLimitsTest, ThermionicMeanEnergyIsBarrierTopPlusTwoKT) {
  // At 2500 K and 1e6 V/m nothing tunnels: the electrons that cross the
  // lowered barrier carry its height plus 2 kT on average (Richardson's
  // flux of a Maxwellian, with 1 kT normal and 1 kT transverse energy).
  const double Tw = 2500, Ew = 1e6, Af = 4.5;
  const PointOutcome<2> o = evaluateCurrentAndEnergyFlux(Ew, Tw, Af);
  const double kT = Tw / 11600.2896451846;
  EXPECT_NEAR(o[1].value / o[0].value, Af - schottkyLowering_eV(Ew) + 2 * kT, 1e-6);
}

TEST(EnergyFluxLimitsTest, RichardsonSchottkyBranchBelowTenVoltsPerMetre) {
  for (double Tw : {1000.0, 2500.0}) {
    const double Ew = 5.0;
    const PointOutcome<2> o = evaluateCurrentAndEnergyFlux(Ew, Tw, 4.5);
    const double kT = Tw / 11600.2896451846;
    EXPECT_EQ(o[0].value, richardsonSchottkyCurrent(Ew, Tw, 4.5));
    EXPECT_DOUBLE_EQ(o[1].value, o[0].value * (4.5 - schottkyLowering_eV(Ew) + 2 * kT));
  }
}

TEST(EnergyFluxLimitsTest, ContinuousAtTheTenVoltsPerMetreSwitch) {
  // Boltzmann statistics below, Fermi-Dirac above: at 4.5 eV the
  // occupation of the barrier top differs by exp(-Af_kT), far below 1e-9.
  for (double Tw : {1000.0, 2500.0}) {
    const PointOutcome<2> below = evaluateCurrentAndEnergyFlux(std::nextafter(10.0, 0.0), Tw, 4.5);
    const PointOutcome<2> above = evaluateCurrentAndEnergyFlux(10.0, Tw, 4.5);
    EXPECT_NEAR(above[1].value / below[1].value, 1, 1e-9) << Tw << " K";
    EXPECT_NEAR(above[1].value / above[0].value, below[1].value / below[0].value, 1e-9) << Tw << " K";
  }
}

TEST(EnergyFluxLimitsTest, FieldEmissionApproachesTheLinearisedLimit) {
  // Cold field emission (300 K): with the tunnelling exponent linearised
  // about the Fermi level, the mean energy is -pi kT cot(pi kT / d), with
  // d = 2 F / (3 b sqrt(Af) t(y)) and y = DelA / Af (Murphy & Good 1956;
  // Swanson & Bell 1973). The linearisation overstates the depth by 4 to
  // 7 % at these fields; the band holds the true value.
  const double Tw = 300, Af = 4.5;
  const double kT = Tw / 11600.2896451846;
  for (double Ew : {3e9, 5e9, 7e9, 1e10}) {
    const PointOutcome<2> o = evaluateCurrentAndEnergyFlux(Ew, Tw, Af);
    const double y = schottkyLowering_eV(Ew) / Af;
    const double t = 1 + (y * y / 9) * (1 - std::log(y));
    const double d = 2 * Ew / (3 * 6830888000.0 * std::sqrt(Af) * t);
    const double linearised = -std::numbers::pi * kT / std::tan(std::numbers::pi * kT / d);
    const double ratio = (o[1].value / o[0].value) / linearised;
    EXPECT_GT(ratio, 0.92) << Ew << " V/m";
    EXPECT_LT(ratio, 0.97) << Ew << " V/m";
  }
}

}  // namespace
}  // namespace emission
