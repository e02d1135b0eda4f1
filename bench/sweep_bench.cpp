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

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "driver/comparison.h"
#include "driver/sweep_evaluation.h"
#include "driver/sweep_grid.h"
#include "ground/fp_mode.h"
#include "output/result_table.h"

namespace {

using emission::JmgEvaluation;

struct Sweep {
  const char* name;
  emission::RunParameters params;
};

emission::RunParameters parametersOf(double Twlo, double Twhi, std::int32_t NstepsTw, double Ewlo, double Ewhi,
                                     std::int32_t NstepsEw, bool compare) {
  constexpr double tungstenWorkFunction_eV = 4.5;
  return emission::RunParameters{Twlo, Twhi, NstepsTw, Ewlo, Ewhi, NstepsEw, compare ? -1 : 0, tungstenWorkFunction_eV};
}

// Ten field values per decade throughout.
const Sweep sweeps[] = {
    {"typical", parametersOf(300, 3000, 9, 1e8, 1e10, -1, true)},    // 10 x 21 points
    {"large", parametersOf(300, 3000, 2700, 1e7, 1e11, -1, false)},  // 2701 x 41 points
    {"cold", parametersOf(50, 300, 250, 1e8, 1e10, -1, false)},      // 251 x 21 points
};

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
                                emission::sweepRowValues(point.Ew, point.Tw, outcome.jMG, params.Af, compare);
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

// One sweep, on each of the thread counts in turn in every iteration, so
// that a change in the machine's load strikes them alike.
void BM_Sweep(benchmark::State& state, const Sweep& sweep, JmgEvaluation evaluation, std::vector<int> threadCounts) {
  // The program computes with subnormals flushed to zero (workers set it
  // for themselves).
  emission::setFlushToZeroMode();
  Totals totals;
  // The machine's speed drifts from one moment to the next; the fastest
  // sweep of each variant is the one least disturbed, so the ratios use it.
  std::map<int, double> fastestSeconds;
  for (auto _ : state) {
    for (const int threads : threadCounts) {
      const auto start = std::chrono::steady_clock::now();
      totals = runSweepOnce(sweep.params, evaluation, threads);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const auto [fastest, first] = fastestSeconds.try_emplace(threads, seconds);
      if (!first) fastest->second = std::min(fastest->second, seconds);
      benchmark::DoNotOptimize(totals.rowBytes);
    }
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
  for (const Sweep& sweep : sweeps) {
    const std::string name = std::string("Sweep/") + sweep.name;
    const bool large = std::string(sweep.name) == "large";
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
