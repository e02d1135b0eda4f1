// The sweep's evaluation core: every evaluation and every thread count
// delivers the same outcomes, bit for bit, in row order on the calling
// thread; a sink can end the sweep early; the thread count's setting.
#include "driver/sweep_evaluation.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "driver/sweep_options.h"
#include "driver/tests/sweep_test_support.h"
#include "ground/fp_mode.h"

namespace emission {
namespace {

using testing_support::Delivered;
using testing_support::gridOf;
using testing_support::sameValueBits;

// Runs on a fresh thread in the run's flush-to-zero mode, so that the
// sequential path computes as the workers do and the test thread's mode is
// left alone.
std::vector<Delivered> sweep(const SweepGrid& grid, double Af, JmgEvaluation evaluation, int threads) {
  std::vector<Delivered> delivered;
  std::thread runner([&] {
    setFlushToZeroMode();
    const std::thread::id caller = std::this_thread::get_id();
    evaluateSweep(grid, Af, SweepOptions{evaluation, threads}, [&](const GridPoint& p, const JmgOutcome& o) {
      EXPECT_EQ(std::this_thread::get_id(), caller);
      delivered.push_back({p, o});
      return true;
    });
  });
  runner.join();
  return delivered;
}

struct GridCase {
  const char* name;
  SweepGrid grid;
  double Af;
};

TEST(SweepEvaluationTest, EveryEvaluationAndThreadCountDeliversTheSameOutcomesInRowOrder) {
  const GridCase grids[] = {
      {"typical", gridOf(300, 3000, 9, 1e8, 1e10, -1, 4.5), 4.5},
      {"cold", gridOf(50, 300, 10, 1e8, 1e10, -1, 4.5), 4.5},
      // Tw = 0 fails at every Murphy-Good point; failures are delivered
      // like any outcome.
      {"failures in the middle", gridOf(-3000, 3000, 4, 2, 32, 4, 4.5), 4.5},
      {"one temperature, many fields", gridOf(700, 700, 0, 1e7, 1e11, -1, 4.5), 4.5},
      // Fields of more points than a chunk holds: each is cut into several.
      {"many temperatures, few fields", gridOf(300, 3000, 1300, 1e9, 1e10, 1, 4.5), 4.5},
      {"no field", gridOf(300, 300, 0, 0, 1e9, -1, 4.5), 4.5},
  };
  const SweepOptions variants[] = {{JmgEvaluation::tabulated, 1},
                                   {JmgEvaluation::tabulated, 2},
                                   {JmgEvaluation::tabulated, 3},
                                   {JmgEvaluation::straightforward, 2}};
  for (const GridCase& g : grids) {
    const std::vector<Delivered> reference = sweep(g.grid, g.Af, JmgEvaluation::straightforward, 1);
    ASSERT_EQ(static_cast<std::int64_t>(reference.size()), gridPointCount(g.grid)) << g.name;
    for (std::size_t p = 0; p < reference.size(); ++p) {
      const auto perField = static_cast<std::size_t>(g.grid.NstepsTw) + 1;
      ASSERT_EQ(reference[p].point.fieldIndex, static_cast<std::int32_t>(p / perField)) << g.name;
      ASSERT_EQ(reference[p].point.temperatureIndex, static_cast<std::int32_t>(p % perField)) << g.name;
    }
    for (const SweepOptions& v : variants) {
      const std::string what = std::string(g.name) + ", " +
                               (v.evaluation == JmgEvaluation::tabulated ? "tabulated" : "straightforward") +
                               ", threads " + std::to_string(v.threads);
      const std::vector<Delivered> got = sweep(g.grid, g.Af, v.evaluation, v.threads);
      ASSERT_EQ(got.size(), reference.size()) << what;
      for (std::size_t p = 0; p < got.size(); ++p) {
        const Delivered& a = got[p];
        const Delivered& b = reference[p];
        ASSERT_EQ(a.point.fieldIndex, b.point.fieldIndex) << what << ", point " << p;
        ASSERT_EQ(a.point.temperatureIndex, b.point.temperatureIndex) << what << ", point " << p;
        ASSERT_TRUE(sameValueBits(a.point.Ew, b.point.Ew)) << what << ", point " << p;
        ASSERT_TRUE(sameValueBits(a.point.Tw, b.point.Tw)) << what << ", point " << p;
        ASSERT_TRUE(sameValueBits(a.outcome[0].value, b.outcome[0].value)) << what << ", point " << p;
        ASSERT_EQ(a.outcome.failure, b.outcome.failure) << what << ", point " << p;
        ASSERT_EQ(a.outcome.stages, b.outcome.stages) << what << ", point " << p;
        ASSERT_EQ(a.outcome.evaluations, b.outcome.evaluations) << what << ", point " << p;
      }
    }
  }
}

TEST(SweepEvaluationTest, SinkEndsTheSweepAfterThePointItRefuses) {
  // 41 fields of 31 temperatures: the workers are well ahead when the sink
  // refuses, in the first field, at a field's end and in the middle.
  const SweepGrid grid = gridOf(300, 3000, 30, 1e7, 1e11, -1, 4.5);
  for (const int threads : {1, 2, 4}) {
    for (const std::int64_t last : {std::int64_t{0}, std::int64_t{30}, std::int64_t{500}}) {
      std::int64_t count = 0;
      evaluateSweep(grid, 4.5, SweepOptions{JmgEvaluation::tabulated, threads},
                    [&](const GridPoint&, const JmgOutcome&) { return count++ < last; });
      EXPECT_EQ(count, last + 1) << "threads " << threads;
    }
  }
}

TEST(SweepOptionsTest, ThreadCountFromTheSetting) {
  struct Case {
    const char* setting;
    unsigned hardware;
    int threads;
  };
  const Case cases[] = {
      {nullptr, 2, 2}, {"1", 2, 1},  {"2", 2, 2},     {"7", 2, 7},      {"256", 2, 256},
      {"257", 2, 2},   {"0", 2, 2},  {"-1", 2, 2},    {"", 2, 2},       {" 2", 2, 2},
      {"2 ", 2, 2},    {"2x", 2, 2}, {"two", 2, 2},   {"+2", 2, 2},     {"99999999999", 2, 2},
      {nullptr, 0, 1}, {"x", 0, 1},  {nullptr, 3, 3}, {nullptr, 64, 4}, {"64", 64, 64},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sweepThreadCount(c.setting, c.hardware), c.threads)
        << (c.setting ? c.setting : "(unset)") << ", " << c.hardware << " hardware threads";
  }
}

TEST(SweepOptionsTest, TheProgramTabulates) { EXPECT_EQ(programSweepOptions().evaluation, JmgEvaluation::tabulated); }

}  // namespace
}  // namespace emission
