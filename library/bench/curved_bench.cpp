// The curved model's price against the exact planar model's.
//
// The curved sweep: a tip of R = 20 nm (gamma = 10), 300 to 3000 K in 1 K
// steps by 2e9 to 1.2e10 V/m at ten fields per decade, 4.5 eV: 21,608
// points. The array call over it with the curved and the exact planar model
// taking turns within every iteration, so that both see the same load:
// ratio = fastest curved / fastest planar; pairedRatio = the median over the
// iterations of the two calls' ratio within each.
//
// Single calls: the median time of one scalar jMG call at random points of
// the sweep's range, with each model, timed call by call in turns.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "bench/bench_cases.h"
#include "emission/emission.h"

namespace {

constexpr double radius_m = 20e-9;
constexpr double fieldRatio = 10.0;  // gamma
constexpr double workFunction_eV = 4.5;

emission::Options curvedOptions() {
  emission::Options options;
  options.model = emission::Model::curved(radius_m, fieldRatio);
  return options;
}

emission::Options planarOptions() {
  emission::Options options;
  options.model = emission::Model::exact;
  return options;
}

// The sweep's points, temperatures varying fastest.
struct SweepPoints {
  std::vector<double> Tw, Ew;
};

const SweepPoints& curvedSweepPoints() {
  static const SweepPoints points = [] {
    constexpr double fieldsPerDecade = 10;
    SweepPoints p;
    for (int i = 0; 2e9 * std::pow(10.0, i / fieldsPerDecade) <= 1.2e10; ++i) {
      for (int Tw = 300; Tw <= 3000; ++Tw) {
        p.Tw.push_back(Tw);
        p.Ew.push_back(2e9 * std::pow(10.0, i / fieldsPerDecade));
      }
    }
    return p;
  }();
  return points;
}

void BM_CurvedSweep_curvedOverPlanar(benchmark::State& state) {
  const SweepPoints& sweep = curvedSweepPoints();
  const std::vector<double> Af = {workFunction_eV};
  const auto threads = static_cast<unsigned>(state.range(0));
  const emission::Options models[] = {planarOptions(), curvedOptions()};
  const std::vector<std::vector<double>> seconds = emission::bench::secondsOfTurns(state, 2, [&](std::size_t model) {
    const std::vector<double> j = emission::jMG(sweep.Tw, sweep.Ew, Af, threads, models[model]);
    benchmark::DoNotOptimize(j.data());
  });
  const double points = static_cast<double>(sweep.Tw.size());
  const double planar = emission::bench::fastest(seconds[0]);
  const double curved = emission::bench::fastest(seconds[1]);
  state.counters["points"] = points;
  state.counters["planar_ns_per_point"] = planar * 1e9 / points;
  state.counters["curved_ns_per_point"] = curved * 1e9 / points;
  state.counters["ratio"] = curved / planar;
  state.counters["pairedRatio"] = emission::bench::medianPairedRatio(seconds, 1);
}
BENCHMARK(BM_CurvedSweep_curvedOverPlanar)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// One scalar call per random point (300-3000 K, 2e9-1.2e10 V/m log-uniform)
// with each model in turn, each call timed on its own.
void BM_SingleCall_curvedAndPlanar(benchmark::State& state) {
  constexpr int pointCount = 200;
  std::mt19937_64 generator(27);
  auto uniform = [&generator] { return static_cast<double>(generator() >> 11) * 0x1p-53; };
  std::vector<double> Tw, Ew;
  for (int i = 0; i < pointCount; ++i) {
    Tw.push_back(300 + 2700 * uniform());
    Ew.push_back(2e9 * std::pow(6.0, uniform()));
  }
  const emission::Options models[] = {planarOptions(), curvedOptions()};
  std::vector<double> seconds[2];
  for (auto _ : state) {
    for (int i = 0; i < pointCount; ++i) {
      for (int model = 0; model < 2; ++model) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(emission::jMG(Tw[i], Ew[i], workFunction_eV, models[model]));
        seconds[model].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      }
    }
  }
  state.counters["planar_median_us"] = median(seconds[0]) * 1e6;
  state.counters["curved_median_us"] = median(seconds[1]) * 1e6;
}
BENCHMARK(BM_SingleCall_curvedAndPlanar)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
