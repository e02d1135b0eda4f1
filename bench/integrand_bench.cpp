// What one integrand evaluation costs, against one exp plus one log on the
// same machine (the whole program against the reference build is timed by
// bench_program).
//
// ExpPlusLog: the supply term's direct form ln(exp(a) + 1), the pair of
// elementary functions a straightforward evaluation calls at least once.
// Integrand: ns per value, the stages 2 to 14 of points across the large
// sweep, for func (the reference form, one call per abscissa) and for the
// tabulated integrand (a stage at a time; the field's transmission table is
// filled before timing, as a sweep shares it across temperatures).
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ground/fp_mode.h"
#include "physics/barrier.h"
#include "physics/model_barrier.h"
#include "physics/integrand.h"
#include "physics/murphy_good.h"
#include "physics/point_components.h"
#include "physics/tabulated_integrand.h"

namespace {

void BM_ExpPlusLog(benchmark::State& state) {
  emission::setFlushToZeroMode();
  std::vector<double> levels;
  for (int i = 0; i < 1024; ++i) levels.push_back(-37.0 + 42.0 * i / 1023.0);  // the direct form's range
  for (auto _ : state) {
    double total = 0;
    for (const double a : levels) total += std::log(std::exp(a) + 1);
    benchmark::DoNotOptimize(total);
  }
  state.counters["ns_per_exp_log"] = benchmark::Counter(
      static_cast<double>(levels.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ExpPlusLog);

struct Point {
  double Tw;  // K
  double Ew;  // V/m
};
constexpr double workFunction_eV = 4.5;
constexpr int firstStage = 2;
constexpr int lastStage = 14;

const std::vector<Point>& points() {
  static const std::vector<Point> all = {{300, 1e7},  {300, 1e9},  {300, 1e10},  {1000, 1e8}, {1000, 3e9},
                                         {2000, 1e7}, {2000, 1e9}, {2000, 1e11}, {3000, 1e8}, {3000, 1e10}};
  return all;
}

std::int64_t valuesPerPass() {
  std::int64_t count = 0;
  for (int n = firstStage; n <= lastStage; ++n) count += emission::stageSize(n);
  return count * static_cast<std::int64_t>(points().size());
}

void reportPerValue(benchmark::State& state) {
  state.counters["ns_per_eval"] =
      benchmark::Counter(static_cast<double>(valuesPerPass()),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_IntegrandFunc(benchmark::State& state) {
  emission::setFlushToZeroMode();
  std::vector<double> values(static_cast<std::size_t>(emission::stageSize(lastStage)));
  for (auto _ : state) {
    for (const Point& p : points()) {
      const emission::IntegrandParams params = emission::integrandParamsFor(p.Ew, p.Tw, workFunction_eV);
      for (int n = firstStage; n <= lastStage; ++n) {
        const emission::TrapezoidStage stage = emission::planarRange().abscissae().stage(n);
        for (std::size_t i = 0; i < stage.abscissae.size(); ++i) values[i] = emission::func(stage.abscissae[i], params);
        benchmark::DoNotOptimize(values.data());
      }
    }
  }
  reportPerValue(state);
}
BENCHMARK(BM_IntegrandFunc)->Unit(benchmark::kMillisecond);

void BM_IntegrandTabulated(benchmark::State& state) {
  emission::setFlushToZeroMode();
  std::map<double, std::unique_ptr<const emission::Barrier>> tables;
  for (const Point& p : points()) {
    auto& table = tables[p.Ew];
    if (!table) table = emission::makeBarrier(p.Ew, {});
    for (int n = firstStage; n <= lastStage; ++n) table->transmission(n);
  }
  std::vector<double> values(static_cast<std::size_t>(emission::stageSize(lastStage)));
  for (auto _ : state) {
    for (const Point& p : points()) {
      const emission::IntegrandParams params = emission::integrandParamsFor(p.Ew, p.Tw, workFunction_eV);
      const emission::TabulatedIntegrand<emission::CurrentDensity> integrand(*tables[p.Ew], params);
      for (int n = firstStage; n <= lastStage; ++n) {
        const emission::TrapezoidStage stage = emission::planarRange().abscissae().stage(n);
        integrand(stage, {std::span<double>(values.data(), stage.abscissae.size())});
        benchmark::DoNotOptimize(values.data());
      }
    }
  }
  reportPerValue(state);
}
BENCHMARK(BM_IntegrandTabulated)->Unit(benchmark::kMillisecond);

}  // namespace
