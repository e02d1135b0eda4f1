// Speed of the library's calls, in nanoseconds per current density.
//
// Single calls: jMG at typical points (the integration dominates) and the
// closed formulas, each with its argument checks and the switch of the
// floating-point mode.
//
// The large sweep's 110,741 points (300 to 3000 K in 1 K steps by 1e7 to
// 1e11 V/m at ten fields per decade, 4.5 eV): first the straightforward
// evaluation, one point after the other on one thread with the integrand
// itself, then the array call on one thread and on every hardware thread.
// Each array call reports its time as a fraction of the straightforward
// one, both from the fastest of their iterations in this run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <thread>
#include <vector>

#include "emission/emission.h"
#include "ground/fp_mode.h"
#include "physics/murphy_good.h"

namespace {

constexpr double workFunction_eV = 4.5;

struct Point {
  double Tw;  // K
  double Ew;  // V/m
};

// Field emission, thermo-field, near-thermionic, and a cold point where the
// supply's tail overflows exp(a).
constexpr Point typicalPoints[] = {{300, 5e9}, {2000, 1e9}, {3000, 1e8}, {50, 1e9}};

void setPointLabel(benchmark::State& state, const Point& p) {
  char label[48];
  std::snprintf(label, sizeof label, "%g K, %g V/m", p.Tw, p.Ew);
  state.SetLabel(label);
}

void BM_SingleCall_jMG(benchmark::State& state) {
  const Point p = typicalPoints[state.range(0)];
  // The library is compiled apart, so the call cannot be folded away. The
  // result is only read by DoNotOptimize: its read-write form miscompiles
  // doubles with this compiler.
  for (auto _ : state) benchmark::DoNotOptimize(emission::jMG(p.Tw, p.Ew, workFunction_eV));
  const emission::FlushToZeroScope flushing;
  state.counters["evaluations"] = static_cast<double>(emission::evaluateJmg(p.Ew, p.Tw, workFunction_eV).evaluations);
  setPointLabel(state, p);
}
BENCHMARK(BM_SingleCall_jMG)->DenseRange(0, 3);

void BM_SingleCall_formula(benchmark::State& state, double (*formula)(double, double, double)) {
  const Point p = typicalPoints[1];
  for (auto _ : state) benchmark::DoNotOptimize(formula(p.Tw, p.Ew, workFunction_eV));
  setPointLabel(state, p);
}
BENCHMARK_CAPTURE(BM_SingleCall_formula, jR, emission::jR);
BENCHMARK_CAPTURE(BM_SingleCall_formula, jRS, emission::jRS);
BENCHMARK_CAPTURE(BM_SingleCall_formula, jFN, emission::jFN);
BENCHMARK_CAPTURE(BM_SingleCall_formula, jH, emission::jH);

// The large sweep's points, temperatures varying fastest.
struct Sweep {
  std::vector<double> Tw, Ew;
};

const Sweep& largeSweep() {
  static const Sweep sweep = [] {
    Sweep s;
    for (int i = 0; i <= 40; ++i) {
      for (int j = 0; j <= 2700; ++j) {
        s.Tw.push_back(300.0 + j);
        s.Ew.push_back(1e7 * std::pow(10.0, i / 10.0));
      }
    }
    return s;
  }();
  return sweep;
}

// Seconds of the fastest straightforward evaluation of the large sweep.
double& straightforwardSeconds() {
  static double seconds = std::numeric_limits<double>::quiet_NaN();
  return seconds;
}

// Runs the timed body once per iteration; returns the fastest iteration's
// seconds. The machine's speed drifts, and the fastest iteration is the
// least disturbed one.
template <class Body>
double fastestIteration(benchmark::State& state, Body body) {
  double fastest = std::numeric_limits<double>::infinity();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    body();
    fastest = std::min(fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return fastest;
}

void reportPerPoint(benchmark::State& state, double seconds) {
  const double points = static_cast<double>(largeSweep().Tw.size());
  state.counters["points"] = points;
  state.counters["fastest_s"] = seconds;
  state.counters["ns_per_point"] = seconds * 1e9 / points;
}

void BM_LargeSweep_straightforward(benchmark::State& state) {
  const Sweep& sweep = largeSweep();
  const emission::FlushToZeroScope flushing;
  const double seconds = fastestIteration(state, [&] {
    for (std::size_t i = 0; i < sweep.Tw.size(); ++i) {
      benchmark::DoNotOptimize(emission::evaluateJmg(sweep.Ew[i], sweep.Tw[i], workFunction_eV).jMG);
    }
  });
  straightforwardSeconds() = seconds;
  reportPerPoint(state, seconds);
}

void BM_LargeSweep_arrayCall(benchmark::State& state) {
  const Sweep& sweep = largeSweep();
  const std::vector<double> Af = {workFunction_eV};
  const auto threads = static_cast<unsigned>(state.range(0));
  const double seconds = fastestIteration(state, [&] {
    const std::vector<double> j = emission::jMG(sweep.Tw, sweep.Ew, Af, threads);
    benchmark::DoNotOptimize(j.data());
  });
  reportPerPoint(state, seconds);
  state.counters["threads"] = threads != 0 ? threads : std::max(1u, std::thread::hardware_concurrency());
  state.counters["fraction_of_straightforward"] = seconds / straightforwardSeconds();
}

// The reference runs first, so that the array calls' fractions are measured
// in the same run. Three iterations of the reference, which takes about a
// second; five of each array call, which has more to lose when other work
// takes a core for a moment.
BENCHMARK(BM_LargeSweep_straightforward)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LargeSweep_arrayCall)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
