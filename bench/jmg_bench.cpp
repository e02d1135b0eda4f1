// Cost of one Murphy-Good current density at typical grid points: the
// integration dominates, so the integrand evaluations per call are reported
// beside the time.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "driver/integration_failure.h"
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

void BM_jMGcalc(benchmark::State& state) {
  const Point p = points[state.range(0)];
  // The program computes with subnormals flushed to zero; without that mode
  // the tails of the supply cost extra cycles at low temperature.
  emission::setFlushToZeroMode();
  // The library is compiled apart, so the call cannot be folded away. The
  // result is only read by DoNotOptimize: its read-write form miscompiles
  // doubles with this compiler.
  for (auto _ : state) {
    benchmark::DoNotOptimize(emission::jMGcalc(p.Ew, p.Tw, workFunction_eV));
  }
  const emission::JmgOutcome outcome = emission::evaluateJmg(p.Ew, p.Tw, workFunction_eV);
  state.counters["evaluations"] = static_cast<double>(outcome.evaluations);
  state.counters["stages"] = outcome.stages;
  char label[48];
  std::snprintf(label, sizeof label, "%g K, %g V/m", p.Tw, p.Ew);
  state.SetLabel(label);
}
BENCHMARK(BM_jMGcalc)->DenseRange(0, 3);

}  // namespace
