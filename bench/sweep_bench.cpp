// Whole sweeps: the straightforward evaluation point by point on one
// thread (the reference), and the tabulated one on one thread and on two,
// taking turns. Each run evaluates jMG at every grid point and forms every
// row's record as the program does (comparison columns included where they
// are asked for), only without writing the file. Reported per sweep and
// thread count: the seconds of the fastest run, nanoseconds per integrand
// evaluation, the speed-up over the reference of the same run; two threads
// against one; integrand evaluations, and the peak memory of the process so
// far.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_cases.h"
#include "bench/sweep_parameters.h"
#include "driver/comparison.h"
#include "driver/sweep_evaluation.h"
#include "driver/sweep_grid.h"
#include "ground/fp_mode.h"
#include "output/result_table.h"

namespace {

using emission::JmgEvaluation;
using emission::bench::SweepCase;

struct Totals {
  std::int64_t evaluations = 0;
  std::int64_t points = 0;
  std::size_t rowBytes = 0;
};

// One sweep, its rows formed but not written.
Totals runSweepOnce(const emission::RunParameters& params, JmgEvaluation evaluation, int threads) {
  const emission::SweepGrid grid = emission::makeSweepGrid(params);
  const bool compare = emission::isSet(params.Compare);
  Totals totals;
  emission::evaluateSweep(grid, params.Af, emission::SweepOptions{evaluation, threads},
                          [&](const emission::GridPoint& point, const emission::JmgOutcome& outcome) {
                            const emission::ComparisonRow row =
                                emission::sweepRowValues(point.Ew, point.Tw, outcome[0].value, params.Af, compare);
                            totals.rowBytes +=
                                emission::tableRowRecord(emission::roundedTemperature(point.Tw), row.columns()).size();
                            totals.evaluations += outcome.evaluations;
                            ++totals.points;
                            return true;
                          });
  return totals;
}

// Nanoseconds per evaluation of the reference, by sweep, from this run.
std::map<std::string, double>& referenceNanosecondsPerEvaluation() {
  static std::map<std::string, double> measured;
  return measured;
}

double peakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// One sweep, on each of the thread counts in turn in every iteration.
void BM_Sweep(benchmark::State& state, const SweepCase& sweep, JmgEvaluation evaluation,
              std::vector<int> threadCounts) {
  // The program computes with subnormals flushed to zero (workers set it
  // for themselves).
  emission::setFlushToZeroMode();
  const emission::RunParameters params = emission::bench::runParametersOf(sweep);
  Totals totals;
  // The ratios use the fastest sweep of each variant.
  const std::vector<double> fastest =
      emission::bench::fastestIterations(state, threadCounts.size(), [&](std::size_t variant) {
        totals = runSweepOnce(params, evaluation, threadCounts[variant]);
        benchmark::DoNotOptimize(totals.rowBytes);
      });
  std::map<int, double> fastestSeconds;
  for (std::size_t variant = 0; variant < threadCounts.size(); ++variant) {
    fastestSeconds[threadCounts[variant]] = fastest[variant];
  }
  state.counters["points"] = static_cast<double>(totals.points);
  state.counters["evaluations"] = static_cast<double>(totals.evaluations);
  state.counters["peak_rss_MB"] = peakResidentMegabytes();
  std::map<std::string, double>& reference = referenceNanosecondsPerEvaluation();
  for (const auto& [threads, seconds] : fastestSeconds) {
    const std::string variant = "_threads" + std::to_string(threads);
    const double nanosecondsPerEvaluation = seconds * 1e9 / static_cast<double>(totals.evaluations);
    state.counters["fastest_s" + variant] = seconds;
    state.counters["ns_per_eval" + variant] = nanosecondsPerEvaluation;
    if (evaluation == JmgEvaluation::straightforward) {
      reference[sweep.name] = nanosecondsPerEvaluation;
    } else if (reference.count(sweep.name) != 0) {
      state.counters["speedup" + variant] = reference[sweep.name] / nanosecondsPerEvaluation;
    }
  }
  if (fastestSeconds.count(1) != 0 && fastestSeconds.count(2) != 0) {
    state.counters["threads2_vs_threads1"] = fastestSeconds[1] / fastestSeconds[2];
  }
}

// The reference of a sweep runs before the tabulated evaluation, so that
// its speed-up is measured in the same run. The large sweep runs a few
// times: the reference alone takes more than half a second.
int registerSweeps() {
  for (const SweepCase& sweep : emission::bench::sweepCases) {
    const std::string name = std::string("Sweep/") + sweep.name;
    const bool large = std::string_view(sweep.name) == emission::bench::largeSweep.name;
    auto* reference = benchmark::RegisterBenchmark((name + "/straightforward").c_str(), BM_Sweep, sweep,
                                                   JmgEvaluation::straightforward, std::vector<int>{1});
    reference->Unit(benchmark::kMillisecond)->UseRealTime();
    if (large) reference->Iterations(3);
    auto* tabulated = benchmark::RegisterBenchmark((name + "/tabulated/threads1,2").c_str(), BM_Sweep, sweep,
                                                   JmgEvaluation::tabulated, std::vector<int>{1, 2});
    tabulated->Unit(benchmark::kMillisecond)->UseRealTime();
    if (large) tabulated->Iterations(7);
  }
  return 0;
}

const int registered = registerSweeps();

}  // namespace
