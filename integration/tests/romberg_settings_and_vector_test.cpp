// The integrator as a quadrature library: its error estimate, its settings
// and their validation, integrals that change sign or vanish, and vector
// integrands whose components converge at different stages.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <span>
#include <utility>
#include <vector>

#include "integration/romberg.h"

namespace emission {
namespace {

constexpr double sqrt2 = std::numbers::sqrt2;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// exp(-x) sin(3x) over [0, sqrt(2)]: the antiderivative is
// -exp(-x) (sin 3x + 3 cos 3x) / 10.
double smooth(double x) { return std::exp(-x) * std::sin(3 * x); }
double smoothIntegral(double a, double b) {
  const auto F = [](double x) { return -std::exp(-x) * (std::sin(3 * x) + 3 * std::cos(3 * x)) / 10; };
  return F(b) - F(a);
}

TEST(RombergLibraryTest, AReversedIntervalGivesTheNegatedIntegral) {
  for (const ConvergenceRule rule : {ConvergenceRule::confirmed, ConvergenceRule::singleStage, ConvergenceRule::none}) {
    const RombergSettings settings{.rule = rule};
    const RombergResult forward = qromb(smooth, 0.0, sqrt2, settings);
    const RombergResult backward = qromb(smooth, sqrt2, 0.0, settings);
    ASSERT_EQ(backward.failure, IntegrationFailure::none);
    EXPECT_NEAR(backward.value, smoothIntegral(sqrt2, 0.0), 1e-6 * std::abs(smoothIntegral(0.0, sqrt2)));
    EXPECT_NEAR(backward.value, -forward.value, 1e-12 * std::abs(forward.value));
    EXPECT_EQ(backward.acceptedStage, forward.acceptedStage);
    EXPECT_GE(backward.error, 0);
  }
}

TEST(RombergLibraryTest, EvaluationsCountEveryCallOfThePlainForm) {
  std::int64_t calls = 0;
  const auto counted = [&calls](double x) {
    ++calls;
    return smooth(x);
  };
  for (const ConvergenceRule rule : {ConvergenceRule::confirmed, ConvergenceRule::singleStage, ConvergenceRule::none}) {
    calls = 0;
    const RombergResult r = qromb(counted, 0.0, sqrt2, RombergSettings{.rule = rule});
    EXPECT_EQ(r.evaluations, calls);
    // Stage 1 samples both ends, stage n >= 2 the 2**(n-2) midpoints.
    EXPECT_EQ(r.evaluations, (std::int64_t{1} << (r.stages - 1)) + 1);
    EXPECT_LE(r.acceptedStage, r.stages);
  }
}

TEST(RombergLibraryTest, TheErrorEstimateBoundsTheTrueErrorOfSmoothIntegrands) {
  struct Case {
    const char* name;
    double (*f)(double);
    double integral;  // over [0, sqrt(2)], in closed form
  };
  const Case cases[] = {
      {"exp(-x) sin(3x)", smooth, smoothIntegral(0, sqrt2)},
      // exp(x): e**sqrt(2) - 1.
      {"exp(x)", [](double x) { return std::exp(x); }, std::expm1(sqrt2)},
      // 1 / (1 + x**2): atan(sqrt(2)).
      {"1/(1+x^2)", [](double x) { return 1 / (1 + x * x); }, std::atan(sqrt2)},
  };
  for (const Case& c : cases) {
    for (const double tolerance : {1e-4, 1e-6, 1e-9}) {
      const RombergResult r = qromb(c.f, 0.0, sqrt2, RombergSettings{.relativeTolerance = tolerance});
      ASSERT_EQ(r.failure, IntegrationFailure::none) << c.name;
      // With room for the rounding of the sums.
      EXPECT_LE(std::abs(r.value - c.integral), r.error + 4e-16 * std::abs(c.integral))
          << c.name << ", tolerance " << tolerance;
    }
  }
}

TEST(RombergLibraryTest, WithoutAnExpansionInTheSquaredStepTheEstimateIsOnlyItsOrder) {
  // sqrt(x) has an infinite derivative at 0: the trapezoid error goes as
  // h**1.5, not h**2, the extrapolation removes the wrong terms, and the
  // estimate falls short of the true error by a factor of up to about 1.6.
  const double integral = 2.0 / 3.0 * std::pow(2.0, 0.75);
  for (const double tolerance : {1e-4, 1e-6, 1e-9}) {
    const RombergResult r =
        qromb([](double x) { return std::sqrt(x); }, 0.0, sqrt2, RombergSettings{.relativeTolerance = tolerance});
    ASSERT_EQ(r.failure, IntegrationFailure::none);
    const double trueError = std::abs(r.value - integral);
    EXPECT_LE(trueError, 2 * r.error) << tolerance;
    EXPECT_GE(trueError, 0.1 * r.error) << tolerance;
  }
}

TEST(RombergLibraryTest, AnIntegrandThatChangesSignConvergesAgainstTheAbsoluteOrL1Tolerance) {
  // exp(x) minus its mean over [0, sqrt(2)] integrates to 0 (to rounding):
  // the relative test cannot pass on rounding noise, while the absolute and
  // the L1 test (relative to the integral of |f|, about 0.99) do.
  const double mean = std::expm1(sqrt2) / sqrt2;
  const auto wave = [mean](double x) { return std::exp(x) - mean; };
  const double l1 = 0.99;
  const RombergResult relative = qromb(wave, 0.0, sqrt2);
  EXPECT_EQ(relative.failure, IntegrationFailure::tooManySteps);
  EXPECT_EQ(relative.stages, rombergMaxStages);
  struct Case {
    const char* name;
    RombergSettings settings;
  };
  const Case cases[] = {{"absolute", {.absoluteTolerance = 1e-9}}, {"L1", {.l1Tolerance = 1e-9}}};
  for (const Case& c : cases) {
    const RombergResult r = qromb(wave, 0.0, sqrt2, c.settings);
    ASSERT_EQ(r.failure, IntegrationFailure::none) << c.name;
    EXPECT_LT(r.stages, 12) << c.name;
    EXPECT_NEAR(r.value, 0.0, 1e-9 * l1) << c.name;
    EXPECT_LE(std::abs(r.value), r.error + 1e-15) << c.name;
  }
  // A sign change with a nonzero integral: x - 1/2 gives 1 - sqrt(2)/2.
  const RombergResult shifted =
      qromb([](double x) { return x - 0.5; }, 0.0, sqrt2, RombergSettings{.l1Tolerance = 1e-12});
  ASSERT_EQ(shifted.failure, IntegrationFailure::none);
  EXPECT_NEAR(shifted.value, 1 - sqrt2 / 2, 1e-14);
}

TEST(RombergLibraryTest, InvalidSettingsAreAFailureBeforeAnyEvaluation) {
  struct Case {
    const char* name;
    RombergSettings settings;
  };
  const Case cases[] = {
      {"negative relative tolerance", {.relativeTolerance = -1e-6}},
      {"NaN relative tolerance", {.relativeTolerance = nan}},
      {"negative absolute tolerance", {.absoluteTolerance = -1}},
      {"NaN L1 tolerance", {.l1Tolerance = nan}},
      {"no stage", {.maxStages = 0}},
      {"21 stages", {.maxStages = 21}},
      {"negative stage limit", {.maxStages = -5}},
      {"negative confirmation tolerance", {.confirmationTolerance = -1e-5}},
      {"unknown rule", {.rule = static_cast<ConvergenceRule>(7)}},
      {"first accepted stage 0", {.firstAcceptedStage = 0}},
      {"first accepted stage 21", {.firstAcceptedStage = 21}},
      // A relative tolerance no double can meet, with no other bound.
      {"relative tolerance 0 alone", {.relativeTolerance = 0}},
      {"relative tolerance 1e-15 alone", {.relativeTolerance = 1e-15}},
      {"relative tolerance just below 50 epsilon alone",
       {.relativeTolerance = std::nextafter(minRelativeTolerance, 0.0)}},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(validRombergSettings(c.settings)) << c.name;
    std::int64_t calls = 0;
    const RombergResult r = qromb(
        [&calls](double x) {
          ++calls;
          return x;
        },
        0.0, 1.0, c.settings);
    EXPECT_EQ(r.failure, IntegrationFailure::invalidSettings) << c.name;
    EXPECT_TRUE(std::isnan(r.value)) << c.name;
    EXPECT_EQ(r.evaluations, 0) << c.name;
    EXPECT_EQ(calls, 0) << c.name;
  }
  // The edges of the valid ranges.
  const RombergSettings valid[] = {{.relativeTolerance = minRelativeTolerance},
                                   {.relativeTolerance = 0, .absoluteTolerance = 1e-300},
                                   {.relativeTolerance = 0, .l1Tolerance = 1e-15},
                                   {.maxStages = 1},
                                   {.maxStages = rombergMaxStages},
                                   {.confirmationTolerance = 0},
                                   {.firstAcceptedStage = rombergMaxStages}};
  for (const RombergSettings& s : valid) EXPECT_TRUE(validRombergSettings(s));
}

TEST(RombergLibraryTest, AtTheStageLimitTheLastExtrapolationAndItsEstimateAreReturned) {
  // A tolerance the smooth integrand does not meet within 5 or 6 stages:
  // the failure carries the last extrapolation and, as an accepted value
  // would, the larger of its correction and its change from the stage
  // before's extrapolation; that bounds the true error.
  const RombergResult five = qromb(smooth, 0.0, sqrt2, RombergSettings{.relativeTolerance = 1e-13, .maxStages = 5});
  const RombergResult six = qromb(smooth, 0.0, sqrt2, RombergSettings{.relativeTolerance = 1e-13, .maxStages = 6});
  const RombergResult converged = qromb(smooth, 0.0, sqrt2, RombergSettings{.relativeTolerance = 1e-13});
  ASSERT_EQ(converged.failure, IntegrationFailure::none);
  ASSERT_GT(converged.stages, 6);
  for (const RombergResult& r : {five, six}) {
    EXPECT_EQ(r.failure, IntegrationFailure::tooManySteps);
    EXPECT_EQ(r.acceptedStage, 0);
    ASSERT_TRUE(std::isfinite(r.value));
    ASSERT_TRUE(std::isfinite(r.error));
    EXPECT_LE(std::abs(r.value - smoothIntegral(0, sqrt2)), r.error);
  }
  EXPECT_GE(six.error, std::abs(six.value - five.value));
  EXPECT_GE(five.error, 0.0);
  // Before the first extrapolation there is neither value nor estimate.
  const RombergResult four = qromb(smooth, 0.0, sqrt2, RombergSettings{.maxStages = 4});
  EXPECT_EQ(four.failure, IntegrationFailure::tooManySteps);
  EXPECT_TRUE(std::isnan(four.value));
  EXPECT_TRUE(std::isnan(four.error));
  // In a vector pass every unaccepted component reports the same.
  const RombergVectorResult<2> pair = qrombVector<2>(
      [](double x) {
        return std::array<double, 2>{smooth(x), smooth(x)};
      },
      0.0, sqrt2,
      {RombergSettings{.relativeTolerance = 1e-13, .maxStages = 6},
       RombergSettings{.relativeTolerance = 1e-13, .maxStages = 6}});
  EXPECT_EQ(pair.failure, IntegrationFailure::tooManySteps);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(pair.value[k], six.value);
    EXPECT_EQ(pair.error[k], six.error);
  }
}

TEST(RombergLibraryTest, NothingIsAcceptedBeforeTheFirstAcceptedStage) {
  const auto linear = [](double x) { return 3 * x + 1; };
  const RombergResult early = qromb(linear, 0.0, sqrt2, RombergSettings{.rule = ConvergenceRule::none});
  EXPECT_EQ(early.acceptedStage, 5);
  const RombergResult late =
      qromb(linear, 0.0, sqrt2, RombergSettings{.rule = ConvergenceRule::none, .firstAcceptedStage = 9});
  EXPECT_EQ(late.acceptedStage, 9);
  EXPECT_EQ(late.evaluations, 257);
  EXPECT_NEAR(late.value, early.value, 1e-14);
}

// An integrand of the stage form whose trapezoid sums are given: each
// stage's values are all equal, so that stage n's sum is exactly what the
// constant makes of the sum before it.
class PrescribedSums {
 public:
  PrescribedSums(std::vector<double> sums, double a, double b) : sums_(std::move(sums)), length_(b - a) {}
  void operator()(const TrapezoidStage& stage, std::span<double> values) const {
    const int n = stage.number;
    // Stage 1: S1 = (b-a) (v + v) / 2; stage n: Sn = ((b-a) v + S(n-1)) / 2.
    const double v = n == 1 ? sums_[0] / length_ : (2 * sum(n) - sum(n - 1)) / length_;
    for (double& value : values) value = v;
  }

 private:
  // Beyond the given sums, the error keeps shrinking by four per stage.
  double sum(int n) const {
    if (n <= static_cast<int>(sums_.size())) return sums_[n - 1];
    const double limit = sums_.back() + (sums_.back() - sums_[sums_.size() - 2]) / 3;
    return limit - (limit - sums_.back()) / std::pow(4.0, n - static_cast<int>(sums_.size()));
  }
  std::vector<double> sums_;
  double length_;
};

TEST(RombergRuleTest, TwoStagesAgreeingOnAPlateauAreNotEvidenceOfConvergence) {
  // The trapezoid sums of a narrow peak (the Murphy-Good integrand at
  // 1133 K, 1.62e9 V/m, 4.5 eV, in units of 1e-13): stages 6 and 7
  // extrapolate to values 5e-7 apart, both 1.5e-4 below the integral, while
  // the sums still change erratically; from stage 10 on they shrink by four.
  const std::vector<double> sums = {2.138944497139887e-3, 1.514663484777195, 0.9057678547978707, 1.125084703056773,
                                    1.137634469643690,    1.137015210404433, 1.136611550102807,  1.136622938733937,
                                    1.136623146913108,    1.136623199332105, 1.136623212437462,  1.136623215713851,
                                    1.136623216532958};
  const double integral = 1.1366232168060;  // the extrapolations of stages 12 to 17
  const PrescribedSums peak(sums, 0.0, sqrt2);
  const RombergResult single = qromb(peak, 0.0, sqrt2, RombergSettings{.rule = ConvergenceRule::singleStage});
  EXPECT_EQ(single.acceptedStage, 6);
  EXPECT_NEAR(single.value / integral - 1, -1.5e-4, 0.1e-4);
  const RombergResult confirmed = qromb(peak, 0.0, sqrt2);
  ASSERT_EQ(confirmed.failure, IntegrationFailure::none);
  EXPECT_GE(confirmed.acceptedStage, 9);
  EXPECT_LT(std::abs(confirmed.value / integral - 1), 1e-6);
  EXPECT_LE(std::abs(confirmed.value - integral), confirmed.error + 1e-12 * integral);
}

// Two components over the same abscissae: a smooth one that converges
// early and a narrow peak (width 1e-3, between the abscissae of the first
// stages) that needs many more stages.
struct SmoothAndPeak {
  static double peak(double x) {
    const double t = (x - 0.3 * sqrt2) / 1e-3;
    return std::exp(-t * t);
  }
  void operator()(const TrapezoidStage& stage, const std::array<std::span<double>, 2>& values) const {
    for (std::size_t i = 0; i < stage.abscissae.size(); ++i) {
      values[0][i] = smooth(stage.abscissae[i]);
      values[1][i] = peak(stage.abscissae[i]);
    }
  }
};

TEST(RombergVectorTest, ComponentsConvergeAtTheirOwnStagesAndKeepTheirScalarBits) {
  const RombergSettings settings{};
  const RombergVectorResult<2> both = qrombVector<2>(SmoothAndPeak{}, 0.0, sqrt2, {settings, settings});
  ASSERT_EQ(both.failure, IntegrationFailure::none);
  const RombergResult smoothAlone = qromb(smooth, 0.0, sqrt2, settings);
  const RombergResult peakAlone = qromb(SmoothAndPeak::peak, 0.0, sqrt2, settings);
  EXPECT_LT(both.acceptedStage[0], both.acceptedStage[1]);
  // Each component's value is the one its own integration gives.
  EXPECT_EQ(both.value[0], smoothAlone.value);
  EXPECT_EQ(both.acceptedStage[0], smoothAlone.acceptedStage);
  EXPECT_EQ(both.error[0], smoothAlone.error);
  EXPECT_EQ(both.value[1], peakAlone.value);
  EXPECT_EQ(both.acceptedStage[1], peakAlone.acceptedStage);
  // One pass, as long as the slower component needs.
  EXPECT_EQ(both.stages, peakAlone.stages);
  EXPECT_EQ(both.evaluations, peakAlone.evaluations);
  EXPECT_NEAR(both.value[1], 1e-3 * std::sqrt(std::numbers::pi), 1e-5 * 1e-3);
}

TEST(RombergVectorTest, EachComponentHasItsOwnTolerancesAndStageLimit) {
  // The plain form returning an array, and the stage form, give the same.
  const auto plain = [](double x) { return std::array<double, 2>{smooth(x), SmoothAndPeak::peak(x)}; };
  const std::array<RombergSettings, 2> settings = {RombergSettings{.relativeTolerance = 1e-12},
                                                   RombergSettings{.relativeTolerance = 1e-3}};
  const RombergVectorResult<2> staged = qrombVector<2>(SmoothAndPeak{}, 0.0, sqrt2, settings);
  const RombergVectorResult<2> pointwise = qrombVector<2>(plain, 0.0, sqrt2, settings);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(staged.value[k], pointwise.value[k]);
    EXPECT_EQ(staged.acceptedStage[k], pointwise.acceptedStage[k]);
    EXPECT_EQ(staged.acceptedStage[k],
              qromb([&](double x) { return plain(x)[k]; }, 0.0, sqrt2, settings[k]).acceptedStage);
  }
  // A component that cannot converge within its own stage limit fails the
  // pass, and the other's value is still reported.
  const std::array<RombergSettings, 2> limited = {RombergSettings{}, RombergSettings{.maxStages = 6}};
  const RombergVectorResult<2> failed = qrombVector<2>(SmoothAndPeak{}, 0.0, sqrt2, limited);
  EXPECT_EQ(failed.failure, IntegrationFailure::tooManySteps);
  EXPECT_EQ(failed.acceptedStage[1], 0);
  EXPECT_EQ(failed.stages, 6);
  // Invalid settings of any component are the pass's failure.
  const std::array<RombergSettings, 2> invalid = {RombergSettings{}, RombergSettings{.l1Tolerance = -1}};
  EXPECT_EQ(qrombVector<2>(SmoothAndPeak{}, 0.0, sqrt2, invalid).failure, IntegrationFailure::invalidSettings);
}

TEST(RombergVectorTest, ASignedComponentBesideAPositiveOne) {
  // The pairing of a current and an energy flux that changes sign: the
  // positive component by the relative test, the signed one (integral 0)
  // by the L1 test.
  const auto pair = [](double x) {
    return std::array<double, 2>{std::exp(-x), std::cos(x * 2 * std::numbers::pi / sqrt2) * std::exp(-x * 0)};
  };
  const std::array<RombergSettings, 2> settings = {RombergSettings{},
                                                   RombergSettings{.relativeTolerance = 0, .l1Tolerance = 1e-8}};
  const RombergVectorResult<2> r = qrombVector<2>(pair, 0.0, sqrt2, settings);
  ASSERT_EQ(r.failure, IntegrationFailure::none);
  EXPECT_NEAR(r.value[0], -std::expm1(-sqrt2), 1e-6 * r.value[0]);
  EXPECT_NEAR(r.value[1], 0.0, 1e-8);
}

}  // namespace
}  // namespace emission
