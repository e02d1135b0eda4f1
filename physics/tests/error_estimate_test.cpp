// The error estimate of a point's integrals against the long-double
// reference, and the accuracy a tight tolerance reaches. The reference here
// is the integral below the hand-over level z (long_double_reference.h)
// plus the model's own closed-form term at the program's z, so that what is
// compared is the integration alone: the approximate model's closed-form
// term is part of that model.
#include "physics/point_integrals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ground/fp_mode.h"
#include "physics/integrand_params.h"
#include "physics/murphy_good.h"
#include "physics/tests/energy_flux_reference_values.h"
#include "physics/tests/long_double_reference.h"

namespace emission {
namespace {

using reference::Real;

struct Comparison {
  JmgOutcome outcome;
  Real reference;       // A/m**2
  Real referenceError;  // A/m**2, the quadrature's own estimate
};

// jMG of the point with the settings and model, and the reference of the
// same model (barrier function and closed-form term).
Comparison compare(double Ew, double Tw, double Af, const RombergSettings& settings, MurphyGoodModel model) {
  const reference::IntegralBelow below = reference::integralBelowHandOver(
      Ew, Tw, Af, model == MurphyGoodModel::exact ? reference::exactBarrierFunction : reference::barrierFunction);
  const Real scale = reference::richardson * Tw * Tw;
  const Real tail = closedFormTerm(handOverLevel_kT(Ew, Tw, Af), model);
  return {evaluateJmg(Ew, Tw, Af, settings, {model, 1.0}), scale * (tail + below.value), scale * below.error};
}

double trueError(const Comparison& c) { return static_cast<double>(std::abs(c.outcome[0].value - c.reference)); }

// Currents far below the double range cannot be compared: the program's
// integrand underflows there.
constexpr Real smallestComparedCurrent = 1e-250L;

TEST(ErrorEstimateTest, BoundsTheTrueErrorOfJmgUnderTheDefaultRule) {
  // The broad grid of the accuracy tests, both models: the true error is at
  // most 1.5 times the estimate (measured: at most 1.04 times), up to the
  // reference's own error.
  const FlushToZeroScope programMode;
  int compared = 0;
  for (const MurphyGoodModel model : {MurphyGoodModel::approximate, MurphyGoodModel::exact}) {
    for (double Af : reference::broadGridWorkFunctions_eV) {
      for (double Ew : reference::broadGridFields_V_per_m) {
        for (double Tw : reference::broadGridTemperatures_K) {
          const Comparison c = compare(Ew, Tw, Af, {}, model);
          if (c.reference < smallestComparedCurrent) continue;
          ASSERT_EQ(c.outcome.failure, IntegrationFailure::none);
          EXPECT_LE(trueError(c), 1.5 * c.outcome[0].error + static_cast<double>(2 * c.referenceError))
              << Tw << " K, " << Ew << " V/m, " << Af << " eV, model " << static_cast<int>(model);
          ++compared;
        }
      }
    }
  }
  EXPECT_GT(compared, 300);
}

TEST(ErrorEstimateTest, BoundsTheTrueErrorOfTheEnergyFluxAndMeanEnergyUnderTheDefaultRule) {
  // The pinned long-double reference of the broad grid, both models
  // (energy_flux_reference_values.h, converged to 1e-10 of |q| + kT j): the
  // true error of q is at most 1.5 times its estimate (measured: at most
  // 1.12 times), up to the reference's own error. The mean energy's
  // propagated estimate bounds its error likewise in the exact model; the
  // reference's j takes the exact supply integral above z, which the
  // approximate model's closed-form term approximates (q's takes the exact
  // one in both models).
  const FlushToZeroScope programMode;
  for (const reference::PinnedFluxes& r : reference::broadGridFluxes) {
    const PointOutcome<2> o = evaluateCurrentAndEnergyFlux(r.Ew, r.Tw, r.Af, {}, {r.model, 1.0});
    const auto where = testing::Message()
                       << r.Tw << " K, " << r.Ew << " V/m, " << r.Af << " eV, model " << static_cast<int>(r.model);
    ASSERT_EQ(o.failure, IntegrationFailure::none) << where;
    const double referenceError = 1e-10 * (std::abs(r.q) + r.kT * r.j);
    EXPECT_LE(std::abs(o[1].value - r.q), 1.5 * o[1].error + referenceError) << where;
    if (r.model != MurphyGoodModel::exact) continue;
    const double mean = o[1].value / o[0].value;
    const double meanError = (o[1].error + std::abs(mean) * o[0].error) / std::abs(o[0].value);
    EXPECT_LE(std::abs(mean - r.q / r.j), 1.5 * meanError + 2 * referenceError / r.j) << where;
  }
}

TEST(ErrorEstimateTest, IsNoBoundUnderTheLegacyRules) {
  // Where the first passing stage is far from converged (the accuracy
  // test's premature points), the legacy rules accept it with an estimate
  // far below its error.
  const FlushToZeroScope programMode;
  const struct {
    double Tw, Ew, Af;
    ConvergenceRule rule;
  } cases[] = {{250, 3.1622776601683795e8, 2.5, ConvergenceRule::none},
               {1133, 1.62e9, 4.5, ConvergenceRule::singleStage}};
  for (const auto& p : cases) {
    const Comparison c = compare(p.Ew, p.Tw, p.Af, RombergSettings{.rule = p.rule}, MurphyGoodModel::approximate);
    ASSERT_EQ(c.outcome.failure, IntegrationFailure::none);
    EXPECT_GT(trueError(c), 10 * c.outcome[0].error) << p.Tw << " K, " << p.Ew << " V/m";
  }
}

TEST(ErrorEstimateTest, IsZeroBelowTheMurphyGoodThresholdAndNanOnFailure) {
  const FlushToZeroScope programMode;
  const PointOutcome<2> closed = evaluateCurrentAndEnergyFlux(5.0, 2000, 4.5);
  EXPECT_EQ(closed[0].error, 0.0);
  EXPECT_EQ(closed[1].error, 0.0);
  // Tw = 0 gives levels of infinity and an integrand of NaN.
  const JmgOutcome failed = evaluateJmg(1e9, 0.0, 4.5);
  ASSERT_NE(failed.failure, IntegrationFailure::none);
  EXPECT_TRUE(std::isnan(failed[0].value));
  EXPECT_TRUE(std::isnan(failed[0].error));
}

TEST(TightToleranceTest, JmgIsWithin2e9OfTheReferenceAcrossTheWideDomain) {
  // 30-5000 K, 1e6-2e10 V/m, 2-6 eV, both models, relative tolerance 1e-9:
  // every point converges, within 2e-9 of the reference (measured: 4.4e-10),
  // wherever jMG >= 1e-250 A/m**2. The reference's own relative error is
  // below 2e-12 on this grid.
  const FlushToZeroScope programMode;
  const RombergSettings tight = toleranceSettings(1e-9);
  const double temperatures[] = {30, 50, 100, 200, 300, 500, 700, 1000, 1500, 2000, 3000, 4000, 5000};
  const double fields[] = {1e6, 3e6, 1e7, 3e7, 1e8, 3e8, 1e9, 3e9, 1e10, 2e10};
  const double workFunctions[] = {2, 3, 4, 5, 6};
  int compared = 0;
  for (const MurphyGoodModel model : {MurphyGoodModel::approximate, MurphyGoodModel::exact}) {
    for (double Af : workFunctions) {
      for (double Ew : fields) {
        for (double Tw : temperatures) {
          const Comparison c = compare(Ew, Tw, Af, tight, model);
          if (c.reference < smallestComparedCurrent) continue;
          const auto where = testing::Message()
                             << Tw << " K, " << Ew << " V/m, " << Af << " eV, model " << static_cast<int>(model);
          ASSERT_EQ(c.outcome.failure, IntegrationFailure::none) << where;
          EXPECT_LT(c.referenceError, 2e-12L * c.reference) << where;
          EXPECT_LE(trueError(c), 2e-9 * static_cast<double>(c.reference)) << where;
          ++compared;
        }
      }
    }
  }
  EXPECT_GT(compared, 1000);
}

}  // namespace
}  // namespace emission
