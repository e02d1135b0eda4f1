// What the C interface adds to the C++ library's array calls: the same
// points through etf_jmg / etf_jr and through emission::jMG / emission::jR,
// on one thread, taking turns within every iteration so that both see the
// same machine. Each pair reports the C call's time as a multiple of the
// C++ call's, from the fastest iteration of each.
//
// Points: a solver's map (60 temperatures, 500 to 3450 K, by 40 fields,
// 1e8 to 4e9 V/m, 4.5 eV), and a block of 100 points such as COMSOL passes,
// one field per point.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <vector>

#include "emission/emission.h"
#include "emission/emission_tf.h"

namespace {

struct Points {
  std::vector<double> Tw, Ew, Af;
};

Points solverMap() {
  Points p;
  for (int t = 0; t < 60; ++t) {
    for (int e = 0; e < 40; ++e) {
      p.Tw.push_back(500.0 + 50.0 * t);
      p.Ew.push_back(1e8 * (1 + e));
      p.Af.push_back(4.5);
    }
  }
  return p;
}

Points comsolBlock() {
  Points p;
  for (int i = 0; i < 100; ++i) {
    p.Tw.push_back(1500.0 + 7.0 * i);
    p.Ew.push_back(2e9 + 1e7 * i);
    p.Af.push_back(4.5);
  }
  return p;
}

using CFunction = int (*)(const etf_options*, size_t, const double*, const double*, const double*, double*, double*,
                          int*);
using CppArray = std::vector<double> (*)(std::span<const double>, std::span<const double>, std::span<const double>,
                                         unsigned, const emission::Options&);

void BM_CAgainstCpp(benchmark::State& state, Points (*points)(), CFunction c, CppArray cpp) {
  const Points p = points();
  const std::size_t n = p.Tw.size();
  std::vector<double> values(n);
  std::vector<int> status(n);
  etf_options options = etf_default_options();
  options.threads = 1;
  using Clock = std::chrono::steady_clock;
  double fastestC = std::numeric_limits<double>::infinity(), fastestCpp = fastestC;
  for (auto _ : state) {
    const auto start = Clock::now();
    c(&options, n, p.Tw.data(), p.Ew.data(), p.Af.data(), values.data(), nullptr, status.data());
    const auto middle = Clock::now();
    std::vector<double> cppValues = cpp(p.Tw, p.Ew, p.Af, 1, {});
    const auto end = Clock::now();
    benchmark::DoNotOptimize(values.data());
    benchmark::DoNotOptimize(cppValues.data());
    fastestC = std::min(fastestC, std::chrono::duration<double>(middle - start).count());
    fastestCpp = std::min(fastestCpp, std::chrono::duration<double>(end - middle).count());
  }
  state.counters["c_over_cpp"] = fastestC / fastestCpp;
  state.counters["cpp_ns_per_point"] = fastestCpp * 1e9 / static_cast<double>(n);
}
BENCHMARK_CAPTURE(BM_CAgainstCpp, jMG_map, solverMap, etf_jmg, emission::jMG);
BENCHMARK_CAPTURE(BM_CAgainstCpp, jMG_comsol_block, comsolBlock, etf_jmg, emission::jMG);
BENCHMARK_CAPTURE(BM_CAgainstCpp, jR_map, solverMap, etf_jr, emission::jR);
BENCHMARK_CAPTURE(BM_CAgainstCpp, energyFlux_comsol_block, comsolBlock, etf_energy_flux, emission::energyFlux);

}  // namespace
