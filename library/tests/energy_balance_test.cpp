// The library's energy-balance functions: the array calls against the
// single calls bit for bit, j against jMG, the options, the error modes and
// the errors of the energy distribution and the inversion temperature.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "emission/emission.h"

namespace emission {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

Options withModel(Model model) {
  Options options;
  options.model = model;
  return options;
}

Options withErrors(ErrorMode errors) {
  Options options;
  options.errors = errors;
  return options;
}

Options withRichardsonFactor(double factor) {
  Options options;
  options.richardsonFactor = factor;
  return options;
}

// A grid of temperatures by fields at which points of one field share a
// transmission table in the array call, and the single call has none.
struct Grid {
  std::vector<double> Tw, Ew;
};

Grid grid() {
  Grid g;
  for (double Ew : {5.0, 1e8, 1e9, 5e9}) {
    for (double Tw : {100.0, 300.0, 1000.0, 2500.0}) {
      g.Tw.push_back(Tw);
      g.Ew.push_back(Ew);
    }
  }
  return g;
}

TEST(EnergyBalanceTest, ArrayCallsGiveTheSingleCallsBitForBit) {
  const Grid g = grid();
  const std::vector<double> Af = {4.5};
  for (const Model model : {Model::approximate, Model::exact}) {
    const Options options = withModel(model);
    const CurrentAndEnergyFluxes both = currentAndEnergyFlux(g.Tw, g.Ew, Af, 2, options);
    const std::vector<double> q = energyFlux(g.Tw, g.Ew, Af, 2, options);
    const std::vector<double> mean = meanEnergy(g.Tw, g.Ew, Af, 2, options);
    const std::vector<double> j = jMG(g.Tw, g.Ew, Af, 2, options);
    for (std::size_t i = 0; i < g.Tw.size(); ++i) {
      const CurrentAndEnergyFlux single = currentAndEnergyFlux(g.Tw[i], g.Ew[i], 4.5, options);
      EXPECT_EQ(bits(both.j_A_per_m2[i]), bits(j[i])) << i;
      EXPECT_EQ(bits(both.j_A_per_m2[i]), bits(single.j_A_per_m2)) << i;
      EXPECT_EQ(bits(both.q_W_per_m2[i]), bits(single.q_W_per_m2)) << i;
      EXPECT_EQ(bits(q[i]), bits(energyFlux(g.Tw[i], g.Ew[i], 4.5, options))) << i;
      EXPECT_EQ(bits(mean[i]), bits(single.q_W_per_m2 / single.j_A_per_m2)) << i;
      EXPECT_EQ(bits(meanEnergy(g.Tw[i], g.Ew[i], 4.5, options)), bits(mean[i])) << i;
    }
  }
}

TEST(EnergyBalanceTest, RichardsonFactorScalesCurrentAndEnergyFluxAlike) {
  // Halving the Richardson constant is exact in binary, so both values
  // halve exactly; the mean energy does not change.
  for (double Ew : {5.0, 1e9}) {
    const CurrentAndEnergyFlux one = currentAndEnergyFlux(2000, Ew, 4.5);
    const CurrentAndEnergyFlux half = currentAndEnergyFlux(2000, Ew, 4.5, withRichardsonFactor(0.5));
    EXPECT_EQ(half.j_A_per_m2, 0.5 * one.j_A_per_m2) << Ew;
    EXPECT_EQ(half.q_W_per_m2, 0.5 * one.q_W_per_m2) << Ew;
  }
}

TEST(EnergyBalanceTest, ExactModelDiffersFromTheApproximateOneAsTheBarrierFunctionDoes) {
  // The converged exact-model values (energy_flux_reference.h with the
  // elliptic-integral v(y), Boost.Math) at 2000 K, 1e9 V/m, 4.5 eV:
  // j = 33052.859515 A/m**2, q = 116261.66098 W/m**2.
  const CurrentAndEnergyFlux exact = currentAndEnergyFlux(2000, 1e9, 4.5, withModel(Model::exact));
  EXPECT_NEAR(exact.j_A_per_m2, 33052.859515, 1e-5 * 33052.859515);
  EXPECT_NEAR(exact.q_W_per_m2, 116261.66098, 1e-5 * 116261.66098);
}

TEST(EnergyBalanceTest, ErrorModeNanMarksExactlyTheImpossiblePoints) {
  const std::vector<double> Tw = {300, -1, 2000, nan};
  const std::vector<double> Ew = {5e9};
  const std::vector<double> Af = {4.5};
  EXPECT_THROW(currentAndEnergyFlux(Tw, Ew, Af), InvalidArgument);
  const CurrentAndEnergyFluxes both = currentAndEnergyFlux(Tw, Ew, Af, 1, withErrors(ErrorMode::nan));
  for (std::size_t i = 0; i < Tw.size(); ++i) {
    const bool impossible = !(Tw[i] > 0);
    EXPECT_EQ(std::isnan(both.j_A_per_m2[i]), impossible) << i;
    EXPECT_EQ(std::isnan(both.q_W_per_m2[i]), impossible) << i;
  }
  try {
    energyFlux(Tw, Ew, Af);
    FAIL() << "no exception";
  } catch (const InvalidArgument& e) {
    EXPECT_EQ(e.index(), 1u);
    EXPECT_STREQ(e.function(), "energyFlux");
  }
}

TEST(EnergyBalanceTest, EnergyDistributionAtItsEnergies) {
  const std::vector<double> E = {-0.5, -0.052, 0.0, 0.3, nan, std::numeric_limits<double>::infinity()};
  const std::vector<double> dj = energyDistribution(300, 5e9, 4.5, E);
  ASSERT_EQ(dj.size(), E.size());
  // Near the peak, below the Fermi level, it exceeds its value at -0.5 eV
  // and 0.3 eV; a NaN energy gives NaN, +infinity 0.
  EXPECT_GT(dj[1], dj[0]);
  EXPECT_GT(dj[1], dj[3]);
  EXPECT_TRUE(std::isnan(dj[4]));
  EXPECT_EQ(dj[5], 0.0);
  EXPECT_THROW(energyDistribution(300, -5, 4.5, E), InvalidArgument);
  const std::vector<double> none = energyDistribution(300, -5, 4.5, E, withErrors(ErrorMode::nan));
  for (double value : none) EXPECT_TRUE(std::isnan(value));
}

TEST(EnergyBalanceTest, EnergyDistributionAtNanInfiniteAndHugeEnergiesOnBothSidesOf10VPerM) {
  // Below 10 V/m the distribution is Boltzmann's over the lowered barrier;
  // from 10 V/m on, the Fermi-Dirac one through it. On both branches a NaN
  // energy gives NaN, the infinities 0 (the limits of the distribution),
  // and 1e308 eV its right limit 0.
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> E = {nan, inf, -inf, 1e308, -1e308};
  for (const double Ew : {5.0, 9.999, 10.0, 1e9}) {
    SCOPED_TRACE(testing::Message() << "Ew = " << Ew << " V/m");
    const std::vector<double> dj = energyDistribution(2000, Ew, 4.5, E);
    ASSERT_EQ(dj.size(), E.size());
    EXPECT_TRUE(std::isnan(dj[0]));
    EXPECT_EQ(bits(dj[1]), bits(0.0));
    EXPECT_EQ(bits(dj[2]), bits(0.0));
    EXPECT_EQ(bits(dj[3]), bits(0.0));
    EXPECT_EQ(bits(dj[4]), bits(0.0));
  }
}

TEST(EnergyBalanceTest, InversionTemperatureIsTheSameForEveryRichardsonFactor) {
  // The factor multiplies j and q alike and cancels from their quotient,
  // whose sign the search follows: any positive finite factor, down to the
  // smallest normal double and up to the largest, gives the T* of the
  // plain constant.
  const double plain = inversionTemperature(1e9, 4.5);
  for (const double factor :
       {2.0, 1e300, 1e-300, std::numeric_limits<double>::max(), std::numeric_limits<double>::min()}) {
    SCOPED_TRACE(testing::Message() << "richardsonFactor = " << factor);
    EXPECT_EQ(bits(inversionTemperature(1e9, 4.5, withRichardsonFactor(factor))), bits(plain));
  }
}

TEST(EnergyBalanceTest, InversionTemperatureAndItsAbsence) {
  // The published values (approximate model), to 0.01 K.
  EXPECT_NEAR(inversionTemperature(1e9, 4.5), 261.0784, 0.01);
  EXPECT_NEAR(inversionTemperature(5e9, 4.5), 1241.2674, 0.01);
  // The exact model's, as the manual (accuracy) gives them (this library's own values).
  Options exact;
  exact.model = Model::exact;
  EXPECT_NEAR(inversionTemperature(1e9, 4.5, exact), 261.0712, 1e-4);
  EXPECT_NEAR(inversionTemperature(5e9, 4.5, exact), 1241.3725, 1e-4);
  // At 1e7 V/m emission stays thermionic until the current vanishes.
  try {
    inversionTemperature(1e7, 4.5);
    FAIL() << "no exception";
  } catch (const NoInversionTemperature& e) {
    EXPECT_EQ(e.Ew_V_per_m(), 1e7);
    EXPECT_EQ(e.Af_eV(), 4.5);
  }
  EXPECT_TRUE(std::isnan(inversionTemperature(1e7, 4.5, withErrors(ErrorMode::nan))));
  EXPECT_THROW(inversionTemperature(1e9, -4.5), InvalidArgument);
  EXPECT_TRUE(std::isnan(inversionTemperature(1e9, -4.5, withErrors(ErrorMode::nan))));
}

TEST(EnergyBalanceTest, TheDoublesThePythonPackageGivesToo) {
  // The library's doubles, printed with %.17g; python/tests/test_energy.py
  // holds emission_tf to the same literals, so that both give the same bits.
  EXPECT_EQ(energyFlux(2000, 1e9, 4.5), 116235.31712212418);
  EXPECT_EQ(energyFlux(300, 5e9, 4.5, withModel(Model::exact)), -742420713.4450717);
  EXPECT_EQ(meanEnergy(1500, 1e9, 3.0), 1.8714880391390523);
  EXPECT_EQ(inversionTemperature(5e9, 4.5), 1241.2674158702769);
  const std::vector<double> E = {-0.2, 0.0, 0.1};
  const std::vector<double> expected = {6226178488.6321354, 8791730255.9202843, 6686743462.2953129};
  EXPECT_EQ(energyDistribution(1000, 5e9, 4.5, E), expected);
}

}  // namespace
}  // namespace emission
