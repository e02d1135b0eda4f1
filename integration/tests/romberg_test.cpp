#include "integration/romberg.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <numbers>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace emission {
namespace {

constexpr double sqrt2 = std::numbers::sqrt2;

// Settings that accept the first stage that passes the test.
constexpr RombergSettings unconfirmed{.rule = ConvergenceRule::none};

TEST(QrombTest, LinearIntegrandPassesAtTheFirstExtrapolationAndTheNextStageConfirms) {
  // Every trapezoid sum of a linear integrand is already the integral, so
  // the first extrapolation (after stage 5, 17 values) has zero correction;
  // stage 6 agrees, and the value returned is stage 5's.
  const auto linear = [](double x) { return 3 * x + 1; };
  const RombergResult first = qromb(linear, 0.0, sqrt2, unconfirmed);
  EXPECT_EQ(first.failure, IntegrationFailure::none);
  EXPECT_EQ(first.stages, 5);
  EXPECT_EQ(first.evaluations, 17);
  EXPECT_EQ(first.acceptedStage, 5);
  EXPECT_NEAR(first.value, 1.5 * 2 + sqrt2, 1e-14);
  const RombergResult confirmed = qromb(linear, 0.0, sqrt2);
  EXPECT_EQ(confirmed.failure, IntegrationFailure::none);
  EXPECT_EQ(confirmed.stages, 6);
  EXPECT_EQ(confirmed.evaluations, 33);
  EXPECT_EQ(confirmed.acceptedStage, 5);
  EXPECT_EQ(confirmed.value, first.value);
  // At the stage limit a pass stands without confirmation.
  const RombergResult atLimit = qromb(linear, 0.0, sqrt2, RombergSettings{.maxStages = 5});
  EXPECT_EQ(atLimit.failure, IntegrationFailure::none);
  EXPECT_EQ(atLimit.stages, 5);
  EXPECT_EQ(atLimit.value, first.value);
}

TEST(QrombTest, SmoothIntegrandConvergesToItsIntegralWithTheBitsOfThePassingStage) {
  const auto smooth = [](double x) { return std::exp(-x) * std::sin(3 * x); };
  const RombergResult r = qromb(smooth, 0.0, sqrt2);
  EXPECT_EQ(r.failure, IntegrationFailure::none);
  const double F = [](double x) { return -std::exp(-x) * (std::sin(3 * x) + 3 * std::cos(3 * x)) / 10; }(sqrt2) -
                   (-0.3);
  EXPECT_NEAR(r.value, F, 1e-6 * std::abs(F));
  EXPECT_EQ(r.evaluations, (std::int64_t{1} << (r.stages - 1)) + 1);
  // Where the test was right, confirmation costs one stage and changes no bit.
  const RombergResult first = qromb(smooth, 0.0, sqrt2, unconfirmed);
  EXPECT_EQ(r.stages, first.stages + 1);
  EXPECT_EQ(r.acceptedStage, first.stages);
  EXPECT_EQ(r.value, first.value);
}

TEST(QrombTest, APassThatTheNextStageContradictsDoesNotCount) {
  // A peak of width 1e-3 midway between two abscissae of stage 5: every
  // value up to stage 5 underflows to exactly 0, so the first extrapolation
  // is 0 with correction 0 and passes. Stage 6 samples the peak.
  const double h = sqrt2 / 16;  // the step of stage 5
  const double centre = 5.5 * h;
  const double width = 1e-3;
  const auto peak = [&](double x) { return std::exp(-((x - centre) / width) * ((x - centre) / width)); };
  const RombergResult first = qromb(peak, 0.0, sqrt2, unconfirmed);
  EXPECT_EQ(first.failure, IntegrationFailure::none);
  EXPECT_EQ(first.stages, 5);
  EXPECT_EQ(first.value, 0.0);
  const RombergResult confirmed = qromb(peak, 0.0, sqrt2);
  EXPECT_EQ(confirmed.failure, IntegrationFailure::none);
  EXPECT_GT(confirmed.acceptedStage, 6);
  EXPECT_NEAR(confirmed.value, width * std::sqrt(std::acos(-1.0)), 1e-5 * width);
}

TEST(QrombTest, ZeroIntegralConvergesOnceTheNextStageIsZeroToo) {
  const RombergResult r = qromb([](double) { return 0.0; }, 0.0, sqrt2);
  EXPECT_EQ(r.failure, IntegrationFailure::none);
  EXPECT_EQ(r.value, 0.0);
  EXPECT_EQ(r.stages, 6);
  EXPECT_EQ(r.evaluations, 33);
  const RombergResult first = qromb([](double) { return 0.0; }, 0.0, sqrt2, unconfirmed);
  EXPECT_EQ(first.value, 0.0);
  EXPECT_EQ(first.evaluations, 17);
}

TEST(QrombTest, UndefinedIntegrandsRunEveryStage) {
  struct Case {
    const char* name;
    double value;  // the integrand's constant value
  };
  // A NaN or infinite integrand spreads to every later sum: no stage passes.
  const Case cases[] = {{"nan", std::numeric_limits<double>::quiet_NaN()},
                        {"infinite", std::numeric_limits<double>::infinity()}};
  for (const Case& c : cases) {
    const auto constant = [&c](double) { return c.value; };
    const RombergResult r = qromb(constant, 0.0, sqrt2);
    EXPECT_EQ(r.failure, IntegrationFailure::tooManySteps) << c.name;
    EXPECT_EQ(r.stages, 20) << c.name;
    EXPECT_EQ(r.evaluations, 524289) << c.name;
    const RombergResult limited = qromb(constant, 0.0, sqrt2, RombergSettings{.maxStages = 8});
    EXPECT_EQ(limited.failure, IntegrationFailure::tooManySteps) << c.name;
    EXPECT_EQ(limited.stages, 8) << c.name;
    EXPECT_EQ(limited.evaluations, 129) << c.name;
  }
}

TEST(QrombTest, ATighterToleranceTakesMoreStages) {
  const auto smooth = [](double x) { return std::exp(-x) * std::sin(3 * x); };
  const RombergResult loose = qromb(smooth, 0.0, sqrt2);
  const RombergResult tight = qromb(smooth, 0.0, sqrt2, RombergSettings{.relativeTolerance = 1e-12});
  EXPECT_EQ(tight.failure, IntegrationFailure::none);
  EXPECT_GT(tight.acceptedStage, loose.acceptedStage);
}

TEST(QrombTest, StageAbscissae) {
  // A NaN integrand never converges: every stage is visited.
  std::vector<double> xs;
  const RombergResult r = qromb(
      [&xs](double x) {
        xs.push_back(x);
        return std::numeric_limits<double>::quiet_NaN();
      },
      0.0, sqrt2);
  ASSERT_EQ(r.stages, 20);
  ASSERT_EQ(xs.size(), 524289u);
  // Stage 1: both ends, the lower one first.
  EXPECT_EQ(xs[0], 0.0);
  EXPECT_EQ(xs[1], sqrt2);
  // Stage 2 samples the middle only; stage 3 the quarter points.
  EXPECT_EQ(xs[2], sqrt2 / 2);
  EXPECT_EQ(xs[3], sqrt2 / 4);
  EXPECT_DOUBLE_EQ(xs[4], 3 * sqrt2 / 4);
  // Stage n >= 2 starts at index 2**(n-2) + 1 with 2**(n-2) midpoints,
  // increasing, each the previous plus the stage's step.
  for (int n = 2; n <= 20; ++n) {
    const std::size_t first = (std::size_t{1} << (n - 2)) + 1;
    const std::size_t count = std::size_t{1} << (n - 2);
    const double step = sqrt2 / static_cast<double>(count);
    EXPECT_EQ(xs[first], 0.5 * step) << "stage " << n;
    for (std::size_t i = first + 1; i < first + count; ++i) {
      ASSERT_EQ(xs[i], xs[i - 1] + step) << "stage " << n << ", point " << i - first;
    }
    EXPECT_LT(xs[first + count - 1], sqrt2) << "stage " << n;
  }
  EXPECT_EQ(xs[262145], sqrt2 / 524288);  // first point of stage 20: sqrt(2) / 2**19
}

TEST(QrombTest, TheStageFormIsAskedForWholeStagesOfTheIntegratorsAbscissae) {
  const auto smooth = [](double x) { return std::exp(-x) * std::sin(3 * x); };
  const RombergAbscissae abscissae(0.0, sqrt2);
  std::vector<int> stagesAsked;
  const auto stageForm = [&](const TrapezoidStage& stage, std::span<double> values) {
    stagesAsked.push_back(stage.number);
    EXPECT_EQ(stage.abscissae.data(), abscissae.stage(stage.number).abscissae.data());
    EXPECT_EQ(static_cast<std::int64_t>(values.size()), stageSize(stage.number));
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = smooth(stage.abscissae[i]);
  };
  const RombergResult staged = qromb(stageForm, abscissae);
  const RombergResult plain = qromb(smooth, 0.0, sqrt2);
  EXPECT_EQ(staged.value, plain.value);
  EXPECT_EQ(staged.stages, plain.stages);
  EXPECT_EQ(staged.evaluations, plain.evaluations);
  ASSERT_EQ(static_cast<int>(stagesAsked.size()), plain.stages);
  for (int n = 1; n <= plain.stages; ++n) EXPECT_EQ(stagesAsked[n - 1], n);
}

TEST(PolintTest, ReproducesPolynomialsOfDegreeFourAtZero) {
  const std::array<double, 5> xa = {1, 0.25, 0.0625, 0.015625, 0.00390625};
  struct Case {
    std::array<double, 5> coefficients;  // c0 + c1 x + ... + c4 x**4
  };
  const Case cases[] = {{{2, -3, 5, -7, 11}}, {{-1.5, 0, 0, 0, 1}}, {{0.25, 4, 0, 0, 0}}, {{1e-9, 1e-8, 0, -1e-7, 0}}};
  for (const Case& c : cases) {
    std::array<double, 5> ya{};
    for (int i = 0; i < 5; ++i) {
      const double x = xa[i];
      const auto& k = c.coefficients;
      ya[i] = k[0] + x * (k[1] + x * (k[2] + x * (k[3] + x * k[4])));
    }
    const PolintResult p = polint(xa, ya);
    EXPECT_FALSE(p.coincidingAbscissae);
    EXPECT_NEAR(p.y, c.coefficients[0], 1e-13 * (1 + std::abs(c.coefficients[0])));
  }
}

TEST(PolintTest, CoincidingAbscissaeAreReported) {
  const std::array<double, 5> ya = {1, 2, 3, 4, 5};
  const std::array<double, 5> cases[] = {
      {1, 1, 0.5, 0.25, 0.125},   // neighbours equal
      {1, 0.5, 0.25, 0.125, 1},   // first and last equal (met only at m = 4)
      {4e-308, 3e-308, 1, 2, 3},  // difference below the smallest normal double
  };
  for (const auto& xa : cases) {
    const PolintResult p = polint(xa, ya);
    EXPECT_TRUE(p.coincidingAbscissae) << xa[0] << " " << xa[1];
  }
}

TEST(PolintTest, OfEquallyNearAbscissaeTheEarlierStarts) {
  // y = x**4 at these abscissae: the full interpolant is exact (0 at 0), and
  // the last correction is the full value minus the cubic through the four
  // points that keep the starting one. Starting at 0.5 drops -0.5, so the
  // cubic through 4, 3, 2, 0.5 gives -12 at 0 and the correction is 12; a
  // start at -0.5 would give -1.5.
  const std::array<double, 5> xa = {4, 3, 2, 0.5, -0.5};
  std::array<double, 5> ya{};
  for (int i = 0; i < 5; ++i) ya[i] = std::pow(xa[i], 4);
  const PolintResult p = polint(xa, ya);
  EXPECT_FALSE(p.coincidingAbscissae);
  EXPECT_NEAR(p.y, 0.0, 1e-12);
  EXPECT_NEAR(p.dy, 12.0, 1e-12);
}

TEST(PolintTest, ComponentsSideBySideGiveEachItsOwnBits) {
  // polintEach keeps each set of ordinates to itself: the Romberg steps
  // (the upward path) and the abscissae above (the path turns downward).
  const std::array<double, 5> abscissae[] = {{1, 0.25, 0.0625, 0.015625, 0.00390625}, {4, 3, 2, 0.5, -0.5}};
  const std::array<std::array<double, 5>, 3> ya = {
      {{2.5, 1.75, 1.3, 1.21, 1.2001}, {-3, 7, 0.5, 1e-9, 4e3}, {0.1, 0.2, 0.3, 0.4, 0.5}}};
  for (const auto& xa : abscissae) {
    const std::array<PolintResult, 3> each = polintEach<3>(xa, ya);
    for (std::size_t k = 0; k < 3; ++k) {
      const PolintResult alone = polint(xa, ya[k]);
      EXPECT_EQ(std::bit_cast<std::uint64_t>(each[k].y), std::bit_cast<std::uint64_t>(alone.y)) << k;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(each[k].dy), std::bit_cast<std::uint64_t>(alone.dy)) << k;
    }
  }
}

}  // namespace
}  // namespace emission
