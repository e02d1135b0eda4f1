// The total-energy distribution against the current and energy flux of the
// normal-energy form: integrated over all total energies it gives j, and
// its mean is q / j. The two forms share only the transmission: the
// distribution sums the transmission up to each level (Young 1959), the
// energy flux weights each normal energy with its mean total energy.
#include "physics/energy_distribution.h"

#include <gtest/gtest.h>

#include <boost/math/quadrature/gauss_kronrod.hpp>

#include <cmath>
#include <limits>
#include <string>

#include "physics/emission_formulas.h"
#include "physics/point_integrals.h"

namespace emission {
namespace {

constexpr double kelvinPerEv = 11600.2896451846;

struct Moments {
  double j;           // integral of dj/dE dE
  double meanEnergy;  // integral of E dj/dE dE, over j
};

// The moments by adaptive Gauss-Kronrod quadrature over total energies,
// split at the Fermi level and at the level z of y = sqrt(2), where the
// distribution has its edges.
Moments momentsOf(double Ew, double Tw, double Af) {
  using Quadrature = boost::math::quadrature::gauss_kronrod<double, 31>;
  const EnergyDistribution distribution(Ew, Tw, Af);
  const double kT = Tw / kelvinPerEv;
  const double top = Af - schottkyLowering_eV(Ew) / std::sqrt(2.0);
  double breaks[] = {-Af, 0.0, top, top + 80 * kT};
  std::sort(std::begin(breaks), std::end(breaks));
  double j = 0, first = 0;
  for (int i = 0; i + 1 < 4; ++i) {
    j += Quadrature::integrate([&](double E) { return distribution.at(E).value; }, breaks[i], breaks[i + 1], 12, 1e-9);
    first += Quadrature::integrate([&](double E) { return E * distribution.at(E).value; }, breaks[i], breaks[i + 1], 12,
                                   1e-9);
  }
  return {j, first / j};
}

struct Point {
  const char* name;
  double Tw, Ew, Af;  // K, V/m, eV
};

class EnergyDistributionMoments : public testing::TestWithParam<Point> {};

TEST_P(EnergyDistributionMoments, IntegrateToTheCurrentWithTheEnergyFluxAsMean) {
  const Point& p = GetParam();
  const PointOutcome<2> fluxes = evaluateCurrentAndEnergyFlux(p.Ew, p.Tw, p.Af);
  const Moments m = momentsOf(p.Ew, p.Tw, p.Af);
  const double kT = p.Tw / kelvinPerEv;
  // Both sides carry the Romberg integrations' errors of about 1e-6.
  EXPECT_NEAR(m.j / fluxes[0].value, 1, 1e-5);
  EXPECT_NEAR(m.meanEnergy, fluxes[1].value / fluxes[0].value,
              1e-5 * (std::abs(fluxes[1].value / fluxes[0].value) + kT));
}

const Point points[] = {
    {"ThermoField", 2000, 1e9, 4.5},     {"ColdField", 300, 5e9, 4.5},   {"NearInversion", 1241, 5e9, 4.5},
    {"LowWorkFunction", 1500, 1e9, 3.0}, {"Thermionic", 2500, 1e6, 4.5}, {"RichardsonSchottkyBranch", 2500, 5.0, 4.5},
};

INSTANTIATE_TEST_SUITE_P(Regimes, EnergyDistributionMoments, testing::ValuesIn(points),
                         [](const testing::TestParamInfo<Point>& info) { return std::string(info.param.name); });

TEST(EnergyDistributionTest, ColdFieldEmissionPeaksJustBelowTheFermiLevel) {
  // At 300 K and 5e9 V/m the electrons tunnel from just below the Fermi
  // level. With the transmission linearised, dj/dE ~ f(E) exp(E / d), d =
  // 0.217 eV here, peaks at -kT ln(d / kT - 1) = -0.052 eV; above the peak
  // the occupation cuts it off within a few kT, below it the transmission
  // falls over a few d.
  const EnergyDistribution distribution(5e9, 300, 4.5);
  double peak = 0;
  double peakAt = 0;
  for (double E = -0.6; E <= 0.3; E += 0.001) {
    const double value = distribution.at(E).value;
    if (value > peak) {
      peak = value;
      peakAt = E;
    }
  }
  EXPECT_NEAR(peakAt, -0.052, 0.01);
  EXPECT_LT(distribution.at(0.3).value, 1e-3 * peak);
  EXPECT_LT(distribution.at(-0.6).value, 0.1 * peak);
  EXPECT_EQ(distribution.at(40.0).value, 0.0);
  EXPECT_GE(distribution.at(-40.0).value, 0.0);
}

}  // namespace
}  // namespace emission
