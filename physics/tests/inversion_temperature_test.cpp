// The inversion-temperature search: on mean-energy curves of known root,
// on the ways a search can end, and at the published inversion
// temperatures, checked against the independent reference.
#include "physics/inversion_temperature.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "physics/point_integrals.h"
#include "physics/tests/energy_flux_reference.h"

namespace emission {
namespace {

// A mean energy (eV) with its root at Tstar, shaped like the physical one:
// negative and nearly flat far below, rising through zero, then linear.
MeanEnergySample modelCurve(double Tw, double Tstar) {
  return {std::tanh((Tw - Tstar) / (0.3 * Tstar)) + 1e-4 * (Tw - Tstar), IntegrationFailure::none};
}

TEST(InversionTemperatureSearchTest, FindsTheRootWhereverItLies) {
  for (double Tstar : {1.7, 37.0, 261.0784, 1241.2674, 4321.0, 4999.0}) {
    int evaluations = 0;
    const InversionOutcome o = findInversionTemperature([&](double Tw) {
      ++evaluations;
      return modelCurve(Tw, Tstar);
    });
    ASSERT_EQ(o.search, InversionSearch::found) << Tstar;
    EXPECT_NEAR(o.Tstar, Tstar, inversionRelativeTolerance * Tstar) << Tstar;
    // 13 halvings reach 1 K; the bracket closes superlinearly, with at most
    // every second step a bisection.
    EXPECT_LT(evaluations, 45) << Tstar;
  }
}

TEST(InversionTemperatureSearchTest, ReportsNoSignChange) {
  const auto search = [](double fixedMeanEnergy) {
    return findInversionTemperature([=](double) {
      return MeanEnergySample{fixedMeanEnergy, IntegrationFailure::none};
    });
  };
  // Cooling down to 1 K, heating already at 5000 K.
  for (double meanEnergy : {0.3, -0.3}) {
    const InversionOutcome o = search(meanEnergy);
    EXPECT_EQ(o.search, InversionSearch::noSignChange) << meanEnergy;
    EXPECT_TRUE(std::isnan(o.Tstar)) << meanEnergy;
  }
  // Nothing emitted below 100 K (j = 0, so q / j is NaN) before the mean
  // energy turned negative.
  const InversionOutcome o = findInversionTemperature([](double Tw) {
    return MeanEnergySample{Tw < 100 ? std::numeric_limits<double>::quiet_NaN() : 0.3, IntegrationFailure::none};
  });
  EXPECT_EQ(o.search, InversionSearch::noSignChange);
}

TEST(InversionTemperatureSearchTest, ReportsTheFailedIntegrationAndWhere) {
  const InversionOutcome o = findInversionTemperature([](double Tw) {
    if (Tw < 400) return MeanEnergySample{std::numeric_limits<double>::quiet_NaN(), IntegrationFailure::tooManySteps};
    return MeanEnergySample{0.1, IntegrationFailure::none};
  });
  EXPECT_EQ(o.search, InversionSearch::integrationFailure);
  EXPECT_EQ(o.failure, IntegrationFailure::tooManySteps);
  EXPECT_EQ(o.failedAt, 312.5);  // 5000 K halved four times
  EXPECT_TRUE(std::isnan(o.Tstar));
}

struct PublishedInversion {
  double Ew, Af;  // V/m, eV
  double Tstar;   // K, approximate model
};

TEST(InversionTemperatureTest, HoldsThePublishedValues) {
  // The inversion temperatures published with the request for the energy
  // flux (approximate model, to the digits given).
  const PublishedInversion published[] = {{1e9, 4.5, 261.0784}, {5e9, 4.5, 1241.2674}};
  for (const PublishedInversion& p : published) {
    const InversionOutcome o = findInversionTemperature([&](double Tw) {
      const PointOutcome<2> f = evaluateCurrentAndEnergyFlux(p.Ew, Tw, p.Af);
      return MeanEnergySample{f[1].value / f[0].value, f.failure};
    });
    ASSERT_EQ(o.search, InversionSearch::found) << p.Ew;
    EXPECT_NEAR(o.Tstar, p.Tstar, 0.01) << p.Ew;
    // The independent reference changes sign within 0.005 K of the root.
    EXPECT_LT(reference::currentAndEnergyFlux(p.Ew, o.Tstar - 0.005, p.Af).q, 0) << p.Ew;
    EXPECT_GT(reference::currentAndEnergyFlux(p.Ew, o.Tstar + 0.005, p.Af).q, 0) << p.Ew;
  }
}

TEST(InversionTemperatureTest, NoneAtLowFieldWhereEmissionStaysThermionic) {
  // At 1e7 V/m and 4.5 eV tunnelling from the Fermi level never matters:
  // the mean energy stays near the barrier top until the current vanishes.
  const InversionOutcome o = findInversionTemperature([](double Tw) {
    const PointOutcome<2> f = evaluateCurrentAndEnergyFlux(1e7, Tw, 4.5);
    return MeanEnergySample{f[1].value / f[0].value, f.failure};
  });
  EXPECT_EQ(o.search, InversionSearch::noSignChange);
}

}  // namespace
}  // namespace emission
