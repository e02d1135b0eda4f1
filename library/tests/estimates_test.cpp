// The relative tolerance and the forms with error estimates: their values
// are the plain calls' bits, their errors estimate the integration's, the
// tolerance governs every integrated quantity and is checked, and the model
// is a value that compares as the enumerators did.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "emission/emission.h"
#include "physics/integrand_params.h"
#include "physics/murphy_good.h"
#include "physics/tests/long_double_reference.h"

namespace emission {
namespace {

// Both serve as impossible tolerances below and, in the NaN case, as an impossible temperature.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Compares exact bit patterns, so two NaNs with the same bits count as equal and +0 and -0 do not.
std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

Options with(Model model, double relativeTolerance = 1e-5) {
  Options options;
  options.model = model;
  options.relativeTolerance = relativeTolerance;
  return options;
}

// Points of the thermionic, thermo-field and field regimes, one below
// 10 V/m (closed formula).
const double temperatures[] = {5.0, 300.0, 1000.0, 2500.0, 300.0, 2000.0};
// Paired index by index with the temperatures: the last two points, at 5 V/m, fall below 10 V/m
// and take the closed formula.
const double fields[] = {1e9, 5e9, 1e8, 1e9, 5.0, 5.0};

TEST(EstimateForms, GiveThePlainCallsValuesBitForBit) {
  const std::vector<double> Tw(std::begin(temperatures), std::end(temperatures));
  const std::vector<double> Ew(std::begin(fields), std::end(fields));
  const std::vector<double> Af = {4.5};
  for (const Model model : {Model::approximate, Model::exact}) {
    for (const double rtol : {1e-5, 1e-9}) {
      const Options options = with(model, rtol);
      // Array forms run on two threads with one Af for every point, then each point is checked
      // against its single call.
      const Estimates j = jMGWithError(Tw, Ew, Af, 2, options);
      const Estimates q = energyFluxWithError(Tw, Ew, Af, 2, options);
      const Estimates mean = meanEnergyWithError(Tw, Ew, Af, 2, options);
      const CurrentAndEnergyFluxEstimates both = currentAndEnergyFluxWithError(Tw, Ew, Af, 2, options);
      for (std::size_t i = 0; i < Tw.size(); ++i) {
        const auto where = testing::Message() << Tw[i] << " K, " << Ew[i] << " V/m, rtol " << rtol;
        const Estimate single = jMGWithError(Tw[i], Ew[i], 4.5, options);
        EXPECT_EQ(bits(single.value), bits(jMG(Tw[i], Ew[i], 4.5, options))) << where;
        EXPECT_EQ(bits(j.value[i]), bits(single.value)) << where;
        EXPECT_EQ(bits(j.error[i]), bits(single.error)) << where;
        EXPECT_EQ(bits(q.value[i]), bits(energyFlux(Tw[i], Ew[i], 4.5, options))) << where;
        EXPECT_EQ(bits(q.error[i]), bits(energyFluxWithError(Tw[i], Ew[i], 4.5, options).error)) << where;
        EXPECT_EQ(bits(mean.value[i]), bits(meanEnergy(Tw[i], Ew[i], 4.5, options))) << where;
        EXPECT_EQ(bits(both.j_A_per_m2.value[i]), bits(single.value)) << where;
        EXPECT_EQ(bits(both.j_A_per_m2.error[i]), bits(single.error)) << where;
        EXPECT_EQ(bits(both.q_W_per_m2.value[i]), bits(q.value[i])) << where;
        EXPECT_EQ(bits(both.q_W_per_m2.error[i]), bits(q.error[i])) << where;
        const CurrentAndEnergyFluxEstimate pair = currentAndEnergyFluxWithError(Tw[i], Ew[i], 4.5, options);
        EXPECT_EQ(bits(pair.q_W_per_m2.error), bits(q.error[i])) << where;
        // Below 10 V/m nothing is integrated, so every error is exactly zero, not just small.
        if (Ew[i] < 10) {
          // A closed formula: no integration error.
          EXPECT_EQ(j.error[i], 0.0) << where;
          EXPECT_EQ(q.error[i], 0.0) << where;
          EXPECT_EQ(mean.error[i], 0.0) << where;
        } else {
          // An integrated point's error must be positive and within the requested tolerance, e.g.
          // at rtol 1e-9 and j = 1e6 A/m**2, at most 1e-3.
          EXPECT_GT(j.error[i], 0.0) << where;
          EXPECT_LE(j.error[i], rtol * j.value[i]) << where;
          // The mean energy's error from j's and q's.
          const double m = mean.value[i];
          // First-order propagation for m = q/j: with j = 100, dj = 1e-3, q = 300, dq = 2e-3, m =
          // 3, the error is (2e-3 + 3 * 1e-3) / 100 = 5e-5.
          EXPECT_EQ(mean.error[i], (q.error[i] + std::abs(m) * j.error[i]) / std::abs(j.value[i])) << where;
        }
      }
    }
  }
}

TEST(EstimateForms, TheErrorOfJmgAt2000K1e9VmBoundsItsTrueError) {
  // Against the long-double integral below the hand-over level plus the
  // model's closed-form term (physics/tests/long_double_reference.h).
  const Estimate j = jMGWithError(2000, 1e9, 4.5);
  using reference::Real;
  // The reference integrates in long double up to the hand-over level and adds the closed-form
  // term from that level on, mirroring how the library splits the integral.
  const Real below = reference::integralBelowHandOver(1e9, 2000, 4.5).value;
  const Real tail = closedFormTerm(handOverLevel_kT(1e9, 2000, 4.5));
  // Scaled by the Richardson constant times T squared, here 4e6 K**2.
  const Real exact = reference::richardson * 2000 * 2000 * (tail + below);
  // The difference is taken in long double before the cast, so the reference's extra digits count.
  const double trueError = static_cast<double>(std::abs(j.value - exact));
  // The window of 0.5 to 1.5 times the estimate requires the error to track the true error, not
  // merely bound it.
  EXPECT_LE(trueError, 1.5 * j.error);
  EXPECT_GE(trueError, 0.5 * j.error);  // an estimate, not a loose bound
}

TEST(EstimateForms, NanWhereTheValueIsNan) {
  Options options;
  options.errors = ErrorMode::nan;
  const Estimate j = jMGWithError(-1.0, 1e9, 4.5, options);
  EXPECT_TRUE(std::isnan(j.value));
  EXPECT_TRUE(std::isnan(j.error));
  const Estimates q = energyFluxWithError(std::vector<double>{300, nan}, std::vector<double>{1e9},
                                          std::vector<double>{4.5}, 1, options);
  // NaN marks only the impossible point; the valid one keeps a finite error.
  EXPECT_FALSE(std::isnan(q.error[0]));
  EXPECT_TRUE(std::isnan(q.value[1]));
  EXPECT_TRUE(std::isnan(q.error[1]));
  // Where j is 0 the mean energy is NaN, and so is its error.
  const Estimate mean = meanEnergyWithError(50, 1e7, 4.5);
  EXPECT_TRUE(std::isnan(mean.value));
  EXPECT_TRUE(std::isnan(mean.error));
}

TEST(RelativeTolerance, TheDefaultIsTheProgramsAndATighterOneReachesFurther) {
  EXPECT_EQ(Options{}.relativeTolerance, 1e-5);
  const Estimate loose = jMGWithError(300, 5e9, 4.5);
  const Estimate tight = jMGWithError(300, 5e9, 4.5, with(Model::approximate, 1e-9));
  EXPECT_LT(tight.error, 1e-9 * tight.value);
  EXPECT_LT(tight.error, loose.error);
  // The two values may differ by no more than their two estimated errors together.
  EXPECT_NEAR(loose.value, tight.value, loose.error + tight.error);
  // It governs every integrated quantity: the energy distribution and the
  // inversion temperature's search take it too.
  const std::vector<double> E = {-0.5};
  // Different results at the two tolerances show that the tolerance reaches the energy
  // distribution and the inversion temperature search.
  EXPECT_NE(energyDistribution(300, 5e9, 4.5, E)[0],
            energyDistribution(300, 5e9, 4.5, E, with(Model::approximate, 1e-9))[0]);
  EXPECT_NE(inversionTemperature(5e9, 4.5), inversionTemperature(5e9, 4.5, with(Model::approximate, 1e-9)));
}

TEST(RelativeTolerance, OutsideItsRangeIsRefusedNamingItAndItsValue) {
  for (const double rtol : {0.0, 9e-13, 0.011, -1e-5, nan, inf}) {
    try {
      jMG(300, 1e9, 4.5, with(Model::approximate, rtol));
      ADD_FAILURE() << rtol << " accepted";
    } catch (const std::invalid_argument& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("jMG"), std::string::npos) << what;
      EXPECT_NE(what.find("relativeTolerance"), std::string::npos) << what;
      EXPECT_NE(what.find(std::isnan(rtol) ? "nan" : std::isinf(rtol) ? "inf" : "e"), std::string::npos) << what;
    }
    // The forms with error estimates refuse the same tolerances.
    EXPECT_THROW(energyFluxWithError(300, 1e9, 4.5, with(Model::approximate, rtol)), std::invalid_argument);
  }
  EXPECT_NO_THROW(jMG(300, 1e9, 4.5, with(Model::approximate, 1e-12)));
  EXPECT_NO_THROW(jMG(300, 1e9, 4.5, with(Model::approximate, 1e-2)));
}

TEST(ModelValue, ComparesAsTheEnumeratorsDidAndTheCurvedModelIsNotAvailableYet) {
  EXPECT_EQ(Model::approximate.kind(), Model::Kind::approximate);
  EXPECT_EQ(Model::exact.kind(), Model::Kind::exact);
  EXPECT_TRUE(Model::exact == Model::exact);
  EXPECT_FALSE(Model::exact == Model::approximate);
  // Default options select the approximate model.
  EXPECT_EQ(Options{}.model, Model::approximate);
  // The curved model holds its radius in metres and its gamma as given, and compares by kind.
  const Model curved = Model::curved(20e-9, 10.0);
  EXPECT_EQ(curved.kind(), Model::Kind::curved);
  EXPECT_EQ(curved.radius_m(), 20e-9);
  EXPECT_EQ(curved.gamma(), 10.0);
  try {
    jMG(300, 1e9, 4.5, with(curved));
    ADD_FAILURE() << "the curved model was accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("not available yet"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace emission
