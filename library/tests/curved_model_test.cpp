// The curved emitter's model through the library: the published check
// values, the array calls against the single ones, the energy distribution,
// mean energy and inversion temperature with it, a metre's radius against
// the exact planar model, and the refusals of an invalid tip or a barrier
// top below the Fermi level.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "emission/emission.h"

namespace {

emission::Options curved(double radius_m, double gamma = 10.0) {
  emission::Options options;
  options.model = emission::Model::curved(radius_m, gamma);
  return options;
}

double kT(double Tw) { return Tw / 11600.2896451846; }

struct CheckValue {
  double radius_nm, Ew, Tw, Af;  // nm, V/m, K, eV; gamma = 10
  double j, q;                   // A/m**2, W/m**2
};

// The converged values published with the request for the curved model
// (gamma = 10), which the long-double reference of
// physics/tests/curved_barrier_reference.h reproduces to 1e-13.
constexpr CheckValue checkValues[] = {
    {200, 3e9, 3000, 4.5, 2108297250.935076, 5172055196.236566},
    {20, 6e9, 300, 4.5, 26848597874.718025, -5970752525.450768},
    {10, 5e9, 1000, 4.5, 1645899364.1560779, -58524201.59670137},
    {5, 4e9, 2000, 4.5, 166646819.40068883, 241244470.52974215},
    {2, 8e9, 1000, 5.5, 385916847.312289, -9524221.7237071},
};

TEST(CurvedModelTest, ModelHoldsItsParameters) {
  const emission::Model tip = emission::Model::curved(20e-9, 10.0);
  EXPECT_EQ(tip.kind(), emission::Model::Kind::curved);
  EXPECT_EQ(tip.radius_m(), 20e-9);
  EXPECT_EQ(tip.gamma(), 10.0);
  EXPECT_EQ(tip, emission::Model::curved(20e-9, 10.0));
  EXPECT_NE(tip, emission::Model::curved(20e-9, 5.0));
  EXPECT_NE(tip, emission::Model::exact);
}

TEST(CurvedModelTest, HoldsThePublishedCheckValues) {
  for (const CheckValue& c : checkValues) {
    const emission::Options options = curved(c.radius_nm * 1e-9);
    const double j = emission::jMG(c.Tw, c.Ew, c.Af, options);
    const double q = emission::energyFlux(c.Tw, c.Ew, c.Af, options);
    EXPECT_NEAR(j, c.j, 1e-5 * c.j) << c.radius_nm << " nm";
    EXPECT_NEAR(q, c.q, 1e-5 * (std::abs(c.q) + kT(c.Tw) * c.j)) << c.radius_nm << " nm";
    const emission::CurrentAndEnergyFlux both = emission::currentAndEnergyFlux(c.Tw, c.Ew, c.Af, options);
    EXPECT_EQ(both.j_A_per_m2, j);
    EXPECT_EQ(both.q_W_per_m2, q);
    EXPECT_EQ(emission::meanEnergy(c.Tw, c.Ew, c.Af, options), q / j);
  }
}

TEST(CurvedModelTest, ArrayCallsGiveTheSingleCallsValues) {
  // Each field's barrier is shared by the temperatures of the array call.
  std::vector<double> Tw, Ew;
  for (const double field : {3e9, 6e9, 1e10}) {
    for (const double temperature : {300.0, 1200.0, 2500.0}) {
      Tw.push_back(temperature);
      Ew.push_back(field);
    }
  }
  const std::vector<double> Af = {4.5};
  const emission::Options options = curved(5e-9, 4.0);
  const std::vector<double> j = emission::jMG(Tw, Ew, Af, 2, options);
  const emission::CurrentAndEnergyFluxes both = emission::currentAndEnergyFlux(Tw, Ew, Af, 2, options);
  for (std::size_t i = 0; i < Tw.size(); ++i) {
    EXPECT_EQ(j[i], emission::jMG(Tw[i], Ew[i], 4.5, options)) << i;
    EXPECT_EQ(both.j_A_per_m2[i], j[i]) << i;
    EXPECT_EQ(both.q_W_per_m2[i], emission::energyFlux(Tw[i], Ew[i], 4.5, options)) << i;
  }
}

TEST(CurvedModelTest, EnergyDistributionIntegratesToTheCurrent) {
  const double Tw = 1500, Ew = 5e9, Af = 4.5;
  const emission::Options options = curved(10e-9);
  // Trapezoids over -3 to +3 eV from the Fermi level in steps of 2 meV.
  std::vector<double> E;
  for (int k = -1500; k <= 1500; ++k) E.push_back(k * 0.002);
  const std::vector<double> density = emission::energyDistribution(Tw, Ew, Af, E, options);
  double j = 0, q = 0;
  for (std::size_t k = 0; k + 1 < E.size(); ++k) {
    j += 0.5 * (density[k] + density[k + 1]) * 0.002;
    q += 0.5 * (E[k] * density[k] + E[k + 1] * density[k + 1]) * 0.002;
  }
  const double jCurved = emission::jMG(Tw, Ew, Af, options);
  EXPECT_NEAR(j, jCurved, 1e-4 * jCurved);
  EXPECT_NEAR(q, emission::energyFlux(Tw, Ew, Af, options), 1e-4 * (kT(Tw) * jCurved));
  // Lower than through the planar barrier at every energy near the peak.
  emission::Options planar;
  planar.model = emission::Model::exact;
  const std::vector<double> flat = emission::energyDistribution(Tw, Ew, Af, std::vector<double>{0.0}, planar);
  EXPECT_LT(density[1500], flat[0]);
}

TEST(CurvedModelTest, InversionTemperatureIsWhereTheEnergyFluxChangesSign) {
  const double Ew = 6e9, Af = 4.5;
  const emission::Options options = curved(20e-9);
  const double Tstar = emission::inversionTemperature(Ew, Af, options);
  EXPECT_LT(emission::energyFlux(0.99 * Tstar, Ew, Af, options), 0);
  EXPECT_GT(emission::energyFlux(1.01 * Tstar, Ew, Af, options), 0);
  emission::Options planar;
  planar.model = emission::Model::exact;
  EXPECT_NE(Tstar, emission::inversionTemperature(Ew, Af, planar));
}

TEST(CurvedModelTest, AMetreRadiusIsTheExactPlanarModel) {
  emission::Options options = curved(1.0);
  emission::Options planar;
  planar.model = emission::Model::exact;
  // Converged well beyond 1e-6, so that two integrations of nearly the same
  // integrand cannot differ by the default tolerance's own spread.
  options.relativeTolerance = planar.relativeTolerance = 1e-9;
  for (const double Ew : {1e9, 5e9, 1.2e10}) {
    for (const double Tw : {300.0, 1500.0, 3000.0}) {
      const double j = emission::jMG(Tw, Ew, 4.5, planar);
      EXPECT_NEAR(emission::jMG(Tw, Ew, 4.5, options), j, 1e-6 * j) << Ew << " V/m, " << Tw << " K";
    }
  }
}

TEST(CurvedModelTest, RefusesAnInvalidTipNamingItsParameter) {
  struct Case {
    double radius_m, gamma;
    const char* named;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {{0.5e-9, 10, "radius"}, {0, 10, "radius"},     {nan, 10, "radius"},
                        {20e-9, 1, "gamma"},    {20e-9, 0.5, "gamma"}, {20e-9, nan, "gamma"}};
  for (const Case& c : cases) {
    const emission::Options options = curved(c.radius_m, c.gamma);
    try {
      emission::jMG(1000, 5e9, 4.5, options);
      ADD_FAILURE() << c.radius_m << " m, gamma " << c.gamma << " accepted";
    } catch (const std::invalid_argument& refusal) {
      EXPECT_NE(std::string(refusal.what()).find(c.named), std::string::npos) << refusal.what();
    }
    // Whatever the error mode: the options themselves are wrong.
    emission::Options nanMode = options;
    nanMode.errors = emission::ErrorMode::nan;
    EXPECT_THROW(emission::energyFlux(1000, 5e9, 4.5, nanMode), std::invalid_argument);
  }
}

TEST(CurvedModelTest, RefusesABarrierTopBelowTheFermiLevelNamingTheWorkFunction) {
  // At 1.2e10 V/m the curved barrier of a 20 nm tip is lowered by about
  // 4.1 eV: a 3 eV work function leaves its top below the Fermi level.
  const emission::Options options = curved(20e-9);
  try {
    emission::jMG(1000, 1.2e10, 3.0, options);
    ADD_FAILURE() << "accepted";
  } catch (const emission::InvalidArgument& refusal) {
    EXPECT_STREQ(refusal.argument(), "Af_eV");
    EXPECT_EQ(refusal.value(), 3.0);
  }
  EXPECT_THROW(emission::inversionTemperature(1.2e10, 3.0, options), emission::InvalidArgument);
  EXPECT_THROW(emission::energyDistribution(1000, 1.2e10, 3.0, std::vector<double>{0.0}, options),
               emission::InvalidArgument);
  // In an array call: the first such point, by its index.
  const std::vector<double> Tw = {1000}, Ew = {5e9, 1.2e10}, Af = {3.0};
  try {
    emission::energyFlux(Tw, Ew, Af, 1, options);
    ADD_FAILURE() << "accepted";
  } catch (const emission::InvalidArgument& refusal) {
    EXPECT_STREQ(refusal.argument(), "Af_eV");
  }
  // NaN under ErrorMode::nan, at that point only.
  emission::Options nanMode = options;
  nanMode.errors = emission::ErrorMode::nan;
  EXPECT_TRUE(std::isnan(emission::jMG(1000, 1.2e10, 3.0, nanMode)));
  const std::vector<double> j = emission::jMG(Tw, Ew, Af, 1, nanMode);
  EXPECT_EQ(j[0], emission::jMG(1000, 5e9, 3.0, options));
  EXPECT_TRUE(std::isnan(j[1]));
  // The planar models are not the curved model's concern, nor are the
  // closed formulas.
  EXPECT_GT(emission::jR(1000, 1.2e10, 3.0, options), 0);
}

TEST(CurvedModelTest, DerivativesSayTheyAreNotAvailable) {
  const emission::Options options = curved(20e-9);
  for (int call = 0; call < 2; ++call) {
    try {
      if (call == 0) {
        emission::derivatives(1000, 5e9, 4.5, options);
      } else {
        emission::derivatives(std::vector<double>{1000}, std::vector<double>{5e9}, std::vector<double>{4.5}, 1,
                              options);
      }
      ADD_FAILURE() << "the curved model's derivatives were given";
    } catch (const std::invalid_argument& refusal) {
      const std::string what = refusal.what();
      EXPECT_NE(what.find("derivatives"), std::string::npos) << what;
      EXPECT_NE(what.find("not available for the curved model"), std::string::npos) << what;
    }
  }
}

}  // namespace
