// The two arithmetics of a component's stage sums and extrapolations
// (ordered: the program's doubles; lanes: vector order and fixed weights)
// give the same quantities to a few units in the last place, and the
// latestStage rule follows its pass to the last stage, asks for a stage
// more only where its extrapolations still move, and withdraws an
// acceptance that a later stage contradicts.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>
#include <random>
#include <span>
#include <vector>

#include "integration/romberg.h"
#include "integration/stage_sums.h"

namespace emission {
namespace {

constexpr double sqrt2 = std::numbers::sqrt2;
constexpr double epsilon = std::numeric_limits<double>::epsilon();

TEST(StageArithmeticTest, WeightedExtrapolationIsPolintsToAFewUlpOfTheSums) {
  const std::array<double, 5> xa = {1, 0.25, 0.0625, 0.015625, 0.00390625};
  std::mt19937_64 random(20261214);
  std::uniform_real_distribution<double> coefficient(-1.0, 1.0);
  for (int trial = 0; trial < 1000; ++trial) {
    // Sums of a Romberg table: a limit plus an expansion in the squared
    // step, with the scale of the first sums anywhere from 1e-300 to 1e300.
    const double scale = std::pow(10.0, 600 * (coefficient(random) + 1) / 2 - 300);
    std::array<double, 5> ya{};
    std::array<double, 5> c{};
    for (double& k : c) k = coefficient(random);
    double largest = 0;
    for (int i = 0; i < 5; ++i) {
      const double x = xa[i];
      ya[i] = scale * (c[0] + x * (c[1] + x * (c[2] + x * (c[3] + x * c[4]))));
      largest = std::max(largest, std::abs(ya[i]));
    }
    const PolintResult neville = polint(xa, ya);
    std::array<std::array<double, 1>, 5> rows;
    for (std::size_t i = 0; i < 5; ++i) rows[i] = {ya[i]};
    const Extrapolation weighted = weightedExtrapolations<1>(rows, 0).front();
    EXPECT_LE(std::abs(weighted.y - neville.y), 8 * epsilon * largest) << trial;
    EXPECT_LE(std::abs(weighted.dy - neville.dy), 8 * epsilon * largest) << trial;
    // Both give the polynomial's value at 0.
    EXPECT_NEAR(weighted.y, scale * c[0], 16 * epsilon * largest) << trial;
  }
}

TEST(StageArithmeticTest, LaneSumsAreThePlainSumsToTheirRoundingInBlocksOrAtOnce) {
  std::mt19937_64 random(7);
  std::normal_distribution<double> value(0.5, 1.0);
  // Powers of two (the stages) and others, with and without a remainder
  // past the last multiple of the lanes.
  for (const std::size_t n : {1u, 3u, 64u, 101u, 1024u, 4099u}) {
    std::vector<double> values(n);
    for (double& v : values) v = value(random);
    long double exact = 0;
    long double magnitude = 0;
    for (const double v : values) {
      exact += v;
      magnitude += std::abs(v);
    }
    StageLanes plain{};
    plain.add(values.data(), n, false);
    StageLanes both{};
    both.add(values.data(), n, true);
    const double bound = static_cast<double>(n) * epsilon * static_cast<double>(magnitude);
    EXPECT_NEAR(plain.plainSum(), static_cast<double>(exact), bound) << n;
    EXPECT_EQ(plain.absoluteSum(), 0.0) << n;
    EXPECT_EQ(both.plainSum(), plain.plainSum()) << n;
    EXPECT_NEAR(both.absoluteSum(), static_cast<double>(magnitude), bound) << n;
    // Taken a block at a time (blocks of a multiple of the lanes), as a
    // stage integrand that sums its components forms them: the same doubles.
    StageLanes blocks{};
    for (std::size_t first = 0; first < n; first += 24) {
      blocks.add(values.data() + first, std::min<std::size_t>(24, n - first), true);
    }
    EXPECT_EQ(blocks.plainSum(), both.plainSum()) << n;
    EXPECT_EQ(blocks.absoluteSum(), both.absoluteSum()) << n;
  }
}

// exp(-x) sin(3x) over [0, sqrt(2)], and a narrow peak (width 1e-3, between
// the abscissae of the first stages) that needs many more stages.
double smooth(double x) { return std::exp(-x) * std::sin(3 * x); }
double peak(double x) {
  const double t = (x - 0.3 * sqrt2) / 1e-3;
  return std::exp(-t * t);
}

TEST(StageArithmeticTest, ALanesComponentIsTheOrderedOneToAFewUlp) {
  const auto pair = [](double x) { return std::array<double, 2>{smooth(x), peak(x)}; };
  const RombergSettings ordered{};
  const RombergSettings lanes{.arithmetic = RombergArithmetic::lanes};
  const RombergVectorResult<2> a = qrombVector<2>(pair, 0.0, sqrt2, {ordered, ordered});
  const RombergVectorResult<2> b = qrombVector<2>(pair, 0.0, sqrt2, {ordered, lanes});
  ASSERT_EQ(b.failure, IntegrationFailure::none);
  // The ordered component keeps its bits beside a lanes one.
  EXPECT_EQ(b.value[0], a.value[0]);
  EXPECT_EQ(b.acceptedStage[1], a.acceptedStage[1]);
  EXPECT_NEAR(b.value[1], a.value[1], 1e-13 * a.value[1]);
}

// A stage integrand that sums its second component itself on large
// stages, as the tabulated integrand sums the derivatives.
struct SumsItsPeak {
  static constexpr std::array<bool, 2> summedComponents{false, true};
  void operator()(const TrapezoidStage& stage, const std::array<std::span<double>, 2>& values) const {
    for (std::size_t i = 0; i < stage.abscissae.size(); ++i) {
      values[0][i] = smooth(stage.abscissae[i]);
      values[1][i] = peak(stage.abscissae[i]);
    }
  }
  void operator()(const TrapezoidStage& stage, const std::array<std::span<double>, 2>& values,
                  MidpointSums<2>& sums) const {
    // Its own buffer, in blocks of 96 as the tabulated integrand takes them.
    std::array<double, 96> block;
    StageLanes lanes{};
    for (std::size_t first = 0; first < stage.abscissae.size(); first += block.size()) {
      const std::size_t n = std::min(block.size(), stage.abscissae.size() - first);
      for (std::size_t i = 0; i < n; ++i) {
        values[0][first + i] = smooth(stage.abscissae[first + i]);
        block[i] = peak(stage.abscissae[first + i]);
      }
      lanes.add(block.data(), n, false);
    }
    sums.plain[1] = lanes.plainSum();
  }
};

TEST(StageArithmeticTest, AnIntegrandThatSumsAComponentItselfGivesTheIntegratorsSums) {
  const auto pair = [](double x) { return std::array<double, 2>{smooth(x), peak(x)}; };
  const RombergSettings lanes{.arithmetic = RombergArithmetic::lanes};
  const RombergVectorResult<2> summing = qrombVector<2>(SumsItsPeak{}, 0.0, sqrt2, {RombergSettings{}, lanes});
  const RombergVectorResult<2> plain = qrombVector<2>(pair, 0.0, sqrt2, {RombergSettings{}, lanes});
  ASSERT_EQ(summing.failure, IntegrationFailure::none);
  EXPECT_EQ(summing.value[0], plain.value[0]);
  EXPECT_EQ(summing.value[1], plain.value[1]);
  EXPECT_EQ(summing.stages, plain.stages);
  // A component the integrand sums must take the lanes arithmetic.
  EXPECT_EQ(qrombVector<2>(SumsItsPeak{}, 0.0, sqrt2, {RombergSettings{}, RombergSettings{}}).failure,
            IntegrationFailure::invalidSettings);
}

TEST(LatestStageRuleTest, FollowsThePassToItsLastStage) {
  // The smooth component agrees early; the peak sets where the pass ends,
  // and the smooth one takes that stage's extrapolation.
  const auto pair = [](double x) { return std::array<double, 2>{peak(x), smooth(x)}; };
  const RombergSettings latest{.relativeTolerance = 1e-5, .rule = ConvergenceRule::latestStage};
  const RombergVectorResult<2> r = qrombVector<2>(pair, 0.0, sqrt2, {RombergSettings{}, latest});
  ASSERT_EQ(r.failure, IntegrationFailure::none);
  const RombergResult peakAlone = qromb(peak, 0.0, sqrt2);
  EXPECT_EQ(r.stages, peakAlone.stages);
  EXPECT_EQ(r.acceptedStage[1], r.stages);
  // That stage's extrapolation: the first pass of a rule without
  // confirmation, with nothing accepted before it.
  const RombergResult lastStage =
      qromb(smooth, 0.0, sqrt2,
            RombergSettings{.relativeTolerance = 1.0, .rule = ConvergenceRule::none, .firstAcceptedStage = r.stages});
  EXPECT_EQ(r.value[1], lastStage.value);
}

TEST(LatestStageRuleTest, AsksForAStageMoreOnlyUntilItsExtrapolationsAgree) {
  // Now the peak rides along: the pass goes on until two successive
  // extrapolations of the peak agree, and the later is taken, with their
  // difference as its error estimate, which bounds its true error.
  const auto pair = [](double x) { return std::array<double, 2>{smooth(x), peak(x)}; };
  const RombergSettings latest{.relativeTolerance = 1e-5, .rule = ConvergenceRule::latestStage};
  const RombergVectorResult<2> r = qrombVector<2>(pair, 0.0, sqrt2, {RombergSettings{}, latest});
  ASSERT_EQ(r.failure, IntegrationFailure::none);
  const double integral = 1e-3 * std::sqrt(std::numbers::pi);
  EXPECT_EQ(r.acceptedStage[1], r.stages);
  EXPECT_GT(r.stages, qromb(smooth, 0.0, sqrt2).stages);
  EXPECT_LE(r.error[1], 1e-5 * std::abs(r.value[1]));
  EXPECT_LE(std::abs(r.value[1] - integral), r.error[1]);
  // One stage fewer and the extrapolations had not agreed yet.
  const RombergSettings limited{
      .relativeTolerance = 1e-5, .maxStages = r.stages - 1, .rule = ConvergenceRule::latestStage};
  const RombergVectorResult<2> cut = qrombVector<2>(pair, 0.0, sqrt2, {RombergSettings{}, limited});
  EXPECT_EQ(cut.failure, IntegrationFailure::tooManySteps);
  EXPECT_EQ(cut.acceptedStage[1], 0);
}

TEST(LatestStageRuleTest, ALaterStageThatDisagreesWithdrawsTheAcceptance) {
  // A smooth integrand with a narrow spike that the coarse stages step
  // over: its extrapolations agree on the smooth part first, then jump when
  // the stages resolve the spike. The pass goes on for the peak beside it;
  // the spiked component must end with the spike in its value.
  const auto spiked = [](double x) {
    const double t = (x - 0.9123) / 1e-4;
    return smooth(x) + std::exp(-t * t);
  };
  const auto pair = [&](double x) { return std::array<double, 2>{peak(x), spiked(x)}; };
  const RombergSettings latest{.relativeTolerance = 1e-5, .rule = ConvergenceRule::latestStage};
  const RombergVectorResult<2> r = qrombVector<2>(pair, 0.0, sqrt2, {RombergSettings{}, latest});
  ASSERT_EQ(r.failure, IntegrationFailure::none);
  const double smoothPart = qromb(smooth, 0.0, sqrt2, RombergSettings{.relativeTolerance = 1e-12}).value;
  const double integral = smoothPart + 1e-4 * std::sqrt(std::numbers::pi);
  // Two successive extrapolations agree long before the spike is
  // resolved, on a value without it.
  const RombergResult early = qromb(spiked, 0.0, sqrt2, RombergSettings{.rule = ConvergenceRule::singleStage});
  EXPECT_LT(early.acceptedStage, r.stages);
  EXPECT_GT(std::abs(early.value - integral), 1e-4 * integral);
  EXPECT_NEAR(r.value[1], integral, 1e-5 * integral);
}

}  // namespace
}  // namespace emission
