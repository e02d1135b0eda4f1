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
//
// Derivatives: the array call of derivatives against jMG's, taking turns,
// and its integrand evaluations against those of j and q alone.
//
// Models: the array call on one thread with the approximate and the exact
// Murphy-Good model taking turns in every iteration, and the exact model's
// time as a multiple of the approximate one's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

#include "bench/bench_cases.h"
#include "emission/emission.h"
#include "ground/fp_mode.h"
#include "physics/derivatives.h"
#include "physics/field_evaluator.h"
#include "physics/point_integrals.h"

namespace {

using emission::bench::Point;
using emission::bench::setPointLabel;
using emission::bench::typicalPoints;
using emission::bench::workFunction_eV;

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

void BM_SingleCall_formula(benchmark::State& state,
                           double (*formula)(double, double, double, const emission::Options&)) {
  const Point p = typicalPoints[1];
  for (auto _ : state) benchmark::DoNotOptimize(formula(p.Tw, p.Ew, workFunction_eV, {}));
  setPointLabel(state, p);
}
BENCHMARK_CAPTURE(BM_SingleCall_formula, jR, emission::jR);
BENCHMARK_CAPTURE(BM_SingleCall_formula, jRS, emission::jRS);
BENCHMARK_CAPTURE(BM_SingleCall_formula, jFN, emission::jFN);
BENCHMARK_CAPTURE(BM_SingleCall_formula, jH, emission::jH);

// The large sweep's points, temperatures varying fastest.
struct SweepPoints {
  std::vector<double> Tw, Ew;
};

const SweepPoints& largeSweepPoints() {
  static const SweepPoints points = [] {
    const emission::bench::SweepCase& sweep = emission::bench::largeSweep;
    constexpr double fieldsPerDecade = 10;
    const long fieldSteps = std::lround(std::log10(sweep.Ewhi / sweep.Ewlo) * fieldsPerDecade);
    const double temperatureStep = (sweep.Twhi - sweep.Twlo) / sweep.NstepsTw;
    SweepPoints p;
    for (long i = 0; i <= fieldSteps; ++i) {
      for (int j = 0; j <= sweep.NstepsTw; ++j) {
        p.Tw.push_back(sweep.Twlo + j * temperatureStep);
        p.Ew.push_back(sweep.Ewlo * std::pow(10.0, i / fieldsPerDecade));
      }
    }
    return p;
  }();
  return points;
}

// Seconds of the fastest straightforward evaluation of the large sweep.
double& straightforwardSeconds() {
  static double seconds = std::numeric_limits<double>::quiet_NaN();
  return seconds;
}

void reportPerPoint(benchmark::State& state, double seconds) {
  const double points = static_cast<double>(largeSweepPoints().Tw.size());
  state.counters["points"] = points;
  state.counters["fastest_s"] = seconds;
  state.counters["ns_per_point"] = seconds * 1e9 / points;
}

void BM_LargeSweep_straightforward(benchmark::State& state) {
  const SweepPoints& sweep = largeSweepPoints();
  const emission::FlushToZeroScope flushing;
  const double seconds = emission::bench::fastestIteration(state, [&] {
    for (std::size_t i = 0; i < sweep.Tw.size(); ++i) {
      benchmark::DoNotOptimize(emission::evaluateJmg(sweep.Ew[i], sweep.Tw[i], workFunction_eV)[0].value);
    }
  });
  straightforwardSeconds() = seconds;
  reportPerPoint(state, seconds);
}

void BM_LargeSweep_arrayCall(benchmark::State& state) {
  const SweepPoints& sweep = largeSweepPoints();
  const std::vector<double> Af = {workFunction_eV};
  const auto threads = static_cast<unsigned>(state.range(0));
  const double seconds = emission::bench::fastestIteration(state, [&] {
    const std::vector<double> j = emission::jMG(sweep.Tw, sweep.Ew, Af, threads);
    benchmark::DoNotOptimize(j.data());
  });
  reportPerPoint(state, seconds);
  state.counters["threads"] = threads != 0 ? threads : std::max(1u, std::thread::hardware_concurrency());
  state.counters["fraction_of_straightforward"] = seconds / straightforwardSeconds();
}

void BM_LargeSweep_models(benchmark::State& state) {
  const SweepPoints& sweep = largeSweepPoints();
  const std::vector<double> Af = {workFunction_eV};
  emission::Options exact;
  exact.model = emission::Model::exact;
  const emission::Options models[] = {emission::Options{}, exact};
  const std::vector<double> seconds = emission::bench::fastestIterations(state, 2, [&](std::size_t model) {
    const std::vector<double> j = emission::jMG(sweep.Tw, sweep.Ew, Af, 1, models[model]);
    benchmark::DoNotOptimize(j.data());
  });
  const double points = static_cast<double>(sweep.Tw.size());
  state.counters["approximate_ns_per_point"] = seconds[0] * 1e9 / points;
  state.counters["exact_ns_per_point"] = seconds[1] * 1e9 / points;
  state.counters["exact_over_approximate"] = seconds[1] / seconds[0];
}

// The reference runs first, so that the array calls' fractions are measured
// in the same run. Three iterations of the reference, which takes about a
// second; five of each array call, which has more to lose when other work
// takes a core for a moment.
BENCHMARK(BM_LargeSweep_straightforward)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LargeSweep_arrayCall)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
// Five turns of each model; the first call of the exact model also fills its
// abscissa tables, which every later call shares.
BENCHMARK(BM_LargeSweep_models)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

namespace {

// The jMG array call over the large sweep and `other`, taking turns within
// every iteration so that both see the same load, with their counters:
// jMG_s and `otherName`, the fastest of each; ratio = fastest other /
// fastest jMG; pairedRatio = the median over the iterations of the two
// calls' ratio within each; threads.
template <class Other>
void turnsAgainstJmg(benchmark::State& state, const char* otherName, unsigned threads, Other&& other) {
  const SweepPoints& sweep = largeSweepPoints();
  const std::vector<double> Af = {workFunction_eV};
  const std::vector<std::vector<double>> seconds = emission::bench::secondsOfTurns(state, 2, [&](std::size_t variant) {
    if (variant == 0) {
      const std::vector<double> j = emission::jMG(sweep.Tw, sweep.Ew, Af, threads);
      benchmark::DoNotOptimize(j.data());
    } else {
      other();
    }
  });
  const double jMGFastest = emission::bench::fastest(seconds[0]);
  const double otherFastest = emission::bench::fastest(seconds[1]);
  state.counters["jMG_s"] = jMGFastest;
  state.counters[otherName] = otherFastest;
  state.counters["ratio"] = otherFastest / jMGFastest;
  state.counters["pairedRatio"] = emission::bench::medianPairedRatio(seconds, 1);
  state.counters["threads"] = threads != 0 ? threads : std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

namespace {

// The energy flux's price: the array call of currentAndEnergyFlux (j and q
// from one pass) against the jMG array call alone, over the large sweep,
// the two taking turns within every iteration so that both see the same
// load. ratio = fastest currentAndEnergyFlux / fastest jMG; pairedRatio =
// the median over the iterations of the two calls' ratio within each.
void BM_LargeSweep_currentAndEnergyFluxOverJmg(benchmark::State& state) {
  const SweepPoints& sweep = largeSweepPoints();
  const std::vector<double> Af = {workFunction_eV};
  const auto threads = static_cast<unsigned>(state.range(0));
  turnsAgainstJmg(state, "currentAndEnergyFlux_s", threads, [&] {
    const emission::CurrentAndEnergyFluxes both = emission::currentAndEnergyFlux(sweep.Tw, sweep.Ew, Af, threads);
    benchmark::DoNotOptimize(both.q_W_per_m2.data());
  });
}
BENCHMARK(BM_LargeSweep_currentAndEnergyFluxOverJmg)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(9);

}  // namespace

namespace {

// The derivatives' price: the array call of derivatives (j, q and their six
// derivatives from one pass) against the jMG array call alone, over the
// large sweep, the two taking turns within every iteration. ratio = fastest
// derivatives / fastest jMG; pairedRatio = the median over the iterations
// of the two calls' ratio within each. evaluationsOverCurrentAndEnergyFlux:
// the integrand evaluations of the derivatives' pass over those of j and q
// alone, summed over the sweep (tabulated, as the array calls are).
void BM_LargeSweep_derivativesOverJmg(benchmark::State& state) {
  const SweepPoints& sweep = largeSweepPoints();
  const std::vector<double> Af = {workFunction_eV};
  const auto threads = static_cast<unsigned>(state.range(0));
  turnsAgainstJmg(state, "derivatives_s", threads, [&] {
    const emission::DerivativesArrays all = emission::derivatives(sweep.Tw, sweep.Ew, Af, threads);
    benchmark::DoNotOptimize(all.dq_dAf_W_per_m2eV.data());
  });
  std::int64_t withDerivatives = 0;
  std::int64_t valuesAlone = 0;
  {
    const emission::FlushToZeroScope flushing;
    const std::size_t temperaturesPerField = static_cast<std::size_t>(emission::bench::largeSweep.NstepsTw) + 1;
    for (std::size_t first = 0; first < sweep.Tw.size(); first += temperaturesPerField) {
      const emission::FieldEvaluator field(sweep.Ew[first], static_cast<std::int64_t>(temperaturesPerField),
                                           emission::JmgEvaluation::tabulated);
      for (std::size_t i = first; i < first + temperaturesPerField; ++i) {
        withDerivatives += field.integralsAt<emission::DerivativeIntegrals>(sweep.Tw[i], workFunction_eV).evaluations;
        valuesAlone +=
            field.integralsAt<emission::CurrentAndEnergyFluxIntegrals>(sweep.Tw[i], workFunction_eV).evaluations;
      }
    }
  }
  state.counters["evaluationsOverCurrentAndEnergyFlux"] =
      static_cast<double>(withDerivatives) / static_cast<double>(valuesAlone);
}
BENCHMARK(BM_LargeSweep_derivativesOverJmg)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

}  // namespace
