// Cost of the Murphy-Good current density: single points, and whole sweeps
// with and without confirmed convergence of the Romberg integration.
//
// jMG: one straightforward evaluation at typical grid points; the
// integration dominates, so the integrand evaluations per call and the
// stages are reported beside the time.
// SweepConvergence: jMG at every point of the typical, large and cold sweeps
// (tabulated integrand, one thread, no rows formed), with each pass of the
// convergence test confirmed by the next stage and without: the cost of the
// confirmation in evaluations and time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "driver/sweep_evaluation.h"
#include "driver/sweep_grid.h"
#include "ground/fp_mode.h"
#include "physics/murphy_good.h"

namespace {

struct Point {
  double Tw;  // K
  double Ew;  // V/m
};

// Field emission, thermo-field, near-thermionic, and the cold point where
// the supply's tail overflows exp(a).
constexpr Point points[] = {{300, 5e9}, {2000, 1e9}, {3000, 1e8}, {50, 1e9}};
constexpr double workFunction_eV = 4.5;

void BM_jMG(benchmark::State& state) {
  const Point p = points[state.range(0)];
  // The program computes with subnormals flushed to zero; without that mode
  // the tails of the supply cost extra cycles at low temperature.
  emission::setFlushToZeroMode();
  // The library is compiled apart, so the call cannot be folded away. The
  // result is only read by DoNotOptimize: its read-write form miscompiles
  // doubles with this compiler.
  for (auto _ : state) {
    benchmark::DoNotOptimize(emission::evaluateJmg(p.Ew, p.Tw, workFunction_eV).jMG);
  }
  const emission::JmgOutcome outcome = emission::evaluateJmg(p.Ew, p.Tw, workFunction_eV);
  state.counters["evaluations"] = static_cast<double>(outcome.evaluations);
  state.counters["stages"] = outcome.stages;
  state.counters["accepted_stage"] = outcome.acceptedStage;
  char label[48];
  std::snprintf(label, sizeof label, "%g K, %g V/m", p.Tw, p.Ew);
  state.SetLabel(label);
}
BENCHMARK(BM_jMG)->DenseRange(0, 3);

emission::RunParameters sweepParameters(double Twlo, double Twhi, std::int32_t NstepsTw, double Ewlo, double Ewhi) {
  return emission::RunParameters{Twlo, Twhi, NstepsTw, Ewlo, Ewhi, -1, 0, workFunction_eV};
}

void BM_SweepConvergence(benchmark::State& state, const emission::RunParameters& params,
                         emission::ConvergenceCheck check) {
  emission::setFlushToZeroMode();
  const emission::SweepGrid grid = emission::makeSweepGrid(params);
  const emission::SweepOptions options{emission::JmgEvaluation::tabulated, 1, check};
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

// The sweeps of the sweep benchmark: 10 x 21, 2701 x 41 and 251 x 21 points.
// The large and cold ones run three times each.
int registerSweepConvergence() {
  struct Sweep {
    const char* name;
    emission::RunParameters params;
    bool slow;  // three iterations suffice
  };
  static const Sweep sweeps[] = {{"typical", sweepParameters(300, 3000, 9, 1e8, 1e10), false},
                                 {"large", sweepParameters(300, 3000, 2700, 1e7, 1e11), true},
                                 {"cold", sweepParameters(50, 300, 250, 1e8, 1e10), true}};
  for (const Sweep& sweep : sweeps) {
    for (const auto check : {emission::ConvergenceCheck::confirmed, emission::ConvergenceCheck::unconfirmed}) {
      const std::string name = std::string("BM_SweepConvergence/") + sweep.name +
                               (check == emission::ConvergenceCheck::confirmed ? "_confirmed" : "_unconfirmed");
      auto* benchmark = benchmark::RegisterBenchmark(name.c_str(), BM_SweepConvergence, sweep.params, check);
      benchmark->Unit(benchmark::kMillisecond);
      if (sweep.slow) benchmark->Iterations(3);
    }
  }
  return 0;
}

const int sweepConvergenceRegistered = registerSweepConvergence();

}  // namespace
