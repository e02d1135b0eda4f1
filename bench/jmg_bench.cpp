// Cost of the Murphy-Good current density: single points, and whole sweeps
// under each convergence rule of the Romberg integration.
//
// jMG: one straightforward evaluation at typical grid points; the
// integration dominates, so the integrand evaluations per call and the
// stages are reported beside the time.
// SweepConvergence: jMG at every point of the typical, large and cold sweeps
// (tabulated integrand, one thread, no rows formed), under each convergence
// rule: the default (confirmed), the one-stage confirmation of version 1.1
// (single_stage) and the single test (none). The evaluations are the cost
// measure that does not depend on the machine.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <utility>

#include "bench/bench_cases.h"
#include "bench/sweep_parameters.h"
#include "driver/sweep_evaluation.h"
#include "driver/sweep_grid.h"
#include "ground/fp_mode.h"
#include "physics/point_integrals.h"

namespace {

using emission::bench::workFunction_eV;

void BM_jMG(benchmark::State& state) {
  const emission::bench::Point p = emission::bench::typicalPoints[state.range(0)];
  // The program computes with subnormals flushed to zero; without that mode
  // the tails of the supply cost extra cycles at low temperature.
  emission::setFlushToZeroMode();
  // The library is compiled apart, so the call cannot be folded away. The
  // result is only read by DoNotOptimize: its read-write form miscompiles
  // doubles with this compiler.
  for (auto _ : state) {
    benchmark::DoNotOptimize(emission::evaluateJmg(p.Ew, p.Tw, workFunction_eV)[0].value);
  }
  const emission::JmgOutcome outcome = emission::evaluateJmg(p.Ew, p.Tw, workFunction_eV);
  state.counters["evaluations"] = static_cast<double>(outcome.evaluations);
  state.counters["stages"] = outcome.stages;
  state.counters["accepted_stage"] = outcome[0].acceptedStage;
  emission::bench::setPointLabel(state, p);
}
BENCHMARK(BM_jMG)->DenseRange(0, 3);

void BM_SweepConvergence(benchmark::State& state, const emission::RunParameters& params,
                         emission::ConvergenceRule rule) {
  emission::setFlushToZeroMode();
  const emission::SweepGrid grid = emission::makeSweepGrid(params);
  const emission::SweepOptions options{emission::JmgEvaluation::tabulated, 1, rule};
  std::int64_t evaluations = 0;
  for (auto _ : state) {
    evaluations = 0;
    emission::evaluateSweep(grid, params.Af, options,
                            [&evaluations](const emission::GridPoint&, const emission::JmgOutcome& outcome) {
                              evaluations += outcome.evaluations;
                              return true;
                            });
  }
  state.counters["evaluations"] = static_cast<double>(evaluations);
}

// The sweeps of the sweep benchmark; the large and cold ones run three
// times each.
int registerSweepConvergence() {
  for (const emission::bench::SweepCase& sweep : emission::bench::sweepCases) {
    const bool slow = std::string_view(sweep.name) != emission::bench::typicalSweep.name;
    const std::pair<emission::ConvergenceRule, const char*> rules[] = {
        {emission::ConvergenceRule::confirmed, "_confirmed"},
        {emission::ConvergenceRule::singleStage, "_single_stage"},
        {emission::ConvergenceRule::none, "_none"}};
    for (const auto& [rule, suffix] : rules) {
      const std::string name = std::string("BM_SweepConvergence/") + sweep.name + suffix;
      auto* benchmark = benchmark::RegisterBenchmark(name.c_str(), BM_SweepConvergence,
                                                     emission::bench::runParametersOf(sweep), rule);
      benchmark->Unit(benchmark::kMillisecond);
      if (slow) benchmark->Iterations(3);
    }
  }
  return 0;
}

const int sweepConvergenceRegistered = registerSweepConvergence();

}  // namespace
