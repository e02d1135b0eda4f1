// What the benchmarks measure, in one place: the work function, the typical
// single points, the three sweeps as a parameter file gives them, and the
// timing by the fastest iteration. Plain values only, so that the library's
// benchmark can share them without the driver.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

namespace emission::bench {

// Tungsten, in eV.
constexpr double workFunction_eV = 4.5;

struct Point {
  double Tw;  // K
  double Ew;  // V/m
};

// Field emission, thermo-field, near-thermionic, and a cold point where the
// supply's tail overflows exp(a).
constexpr Point typicalPoints[] = {{300, 5e9}, {2000, 1e9}, {3000, 1e8}, {50, 1e9}};

// Labels a benchmark with its point's temperature and field.
inline void setPointLabel(benchmark::State& state, const Point& p) {
  char label[48];
  std::snprintf(label, sizeof label, "%g K, %g V/m", p.Tw, p.Ew);
  state.SetLabel(label);
}

// NstepsEw of every sweep: ten field values per decade.
constexpr std::int32_t tenFieldsPerDecade = -1;

// A sweep's parameters, as its parameter file gives them (the work function
// is workFunction_eV, the fields ten per decade).
struct SweepCase {
  const char* name;
  double Twlo;  // K
  double Twhi;  // K
  std::int32_t NstepsTw;
  double Ewlo;   // V/m
  double Ewhi;   // V/m
  bool compare;  // the comparison columns asked for
};

constexpr SweepCase typicalSweep{"typical", 300, 3000, 9, 1e8, 1e10, true};  // 10 x 21 points
constexpr SweepCase largeSweep{"large", 300, 3000, 2700, 1e7, 1e11, false};  // 2701 x 41 points
constexpr SweepCase coldSweep{"cold", 50, 300, 250, 1e8, 1e10, false};       // 251 x 21 points
constexpr SweepCase sweepCases[] = {typicalSweep, largeSweep, coldSweep};

// Seconds that body takes.
template <class Body>
double secondsTaken(Body&& body) {
  const auto start = std::chrono::steady_clock::now();
  body();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs body(variant) for each of the variants in turn in every iteration,
// so that a change in the machine's load strikes them alike; returns each
// variant's seconds, iteration by iteration.
template <class Body>
std::vector<std::vector<double>> secondsOfTurns(benchmark::State& state, std::size_t variants, Body body) {
  std::vector<std::vector<double>> seconds(variants);
  for (auto _ : state) {
    for (std::size_t variant = 0; variant < variants; ++variant) {
      seconds[variant].push_back(secondsTaken([&] { body(variant); }));
    }
  }
  return seconds;
}

// The fastest of a variant's seconds. The machine's speed drifts, and the
// fastest iteration is the least disturbed one.
inline double fastest(const std::vector<double>& seconds) { return *std::min_element(seconds.begin(), seconds.end()); }

// Each variant's fastest seconds over secondsOfTurns.
template <class Body>
std::vector<double> fastestIterations(benchmark::State& state, std::size_t variants, Body body) {
  std::vector<double> fastestSeconds;
  for (const std::vector<double>& turns : secondsOfTurns(state, variants, body))
    fastestSeconds.push_back(fastest(turns));
  return fastestSeconds;
}

// The median over the iterations of variant's seconds divided by the
// seconds of variant 0 in the same iteration. A virtual machine's speed can
// swing by more than half within a minute; two runs of one iteration, side
// by side, see nearly the same speed, where the fastest runs of two variants
// may come from different moments.
inline double medianPairedRatio(const std::vector<std::vector<double>>& seconds, std::size_t variant) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < seconds[0].size(); ++i) ratios.push_back(seconds[variant][i] / seconds[0][i]);
  std::sort(ratios.begin(), ratios.end());
  const std::size_t n = ratios.size();
  return n % 2 == 1 ? ratios[n / 2] : 0.5 * (ratios[n / 2 - 1] + ratios[n / 2]);
}

// The fastest iteration's seconds of body.
template <class Body>
double fastestIteration(benchmark::State& state, Body body) {
  return fastestIterations(state, 1, [&](std::size_t) { body(); }).front();
}

}  // namespace emission::bench
