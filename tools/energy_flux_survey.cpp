// Two surveys of the energy flux q, beyond what the tests visit.
//
//   energy_flux_survey accuracy [count] [seed]
// q at count random points per model (default 1500; uniform in temperature
// over 50-3000 K, in log-field over 1e7-1e10 V/m and in work function over
// 2.5-5.5 eV) against the independent long-double reference of
// physics/tests/energy_flux_reference.h, as |q - q_ref| / (|q_ref| + kT
// j_ref); points whose reference current is below 1e-250 A/m**2 are left
// out. Prints per model the points compared, the median, the 99th
// percentile, the worst point and the count above 1e-5.
//
//   energy_flux_survey stages
// The benchmarks' large sweep (300-3000 K in 1 K steps by 1e7-1e11 V/m at
// ten fields per decade, 4.5 eV), tabulated as the library's array calls
// are: the integrand evaluations of jMG alone (in both models) and of j and
// q in one pass, and the points where q needs more stages than j.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "ground/fp_mode.h"
#include "physics/barrier.h"
#include "physics/point_integrals.h"
#include "physics/tests/energy_flux_reference.h"

namespace {

using namespace emission;
namespace ref = emission::reference;

constexpr long double smallestComparedCurrent = 1e-250L;
constexpr double statedAccuracy = 1e-5;

void surveyAccuracy(int count, unsigned seed) {
  for (const MurphyGoodModel model : {MurphyGoodModel::approximate, MurphyGoodModel::exact}) {
    const ref::Barrier barrier = model == MurphyGoodModel::exact ? ref::Barrier::exact : ref::Barrier::approximate;
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    struct Deviation {
      double value, Tw, Ew, Af;
    };
    std::vector<Deviation> deviations;
    for (int n = 0; n < count; ++n) {
      const double Tw = 50 + 2950 * unit(random);
      const double Ew = std::pow(10.0, 7 + 3 * unit(random));
      const double Af = 2.5 + 3 * unit(random);
      const ref::Fluxes r = ref::currentAndEnergyFlux(Ew, Tw, Af, barrier);
      if (r.j < smallestComparedCurrent) continue;
      const PointOutcome<2> o = evaluateCurrentAndEnergyFlux(Ew, Tw, Af, {}, {model, 1.0});
      const double deviation = o.failure == IntegrationFailure::none
                                   ? static_cast<double>(std::abs(o[1].value - r.q) / (std::abs(r.q) + r.kT * r.j))
                                   : INFINITY;
      deviations.push_back({deviation, Tw, Ew, Af});
    }
    std::sort(deviations.begin(), deviations.end(),
              [](const Deviation& a, const Deviation& b) { return a.value < b.value; });
    const std::size_t n = deviations.size();
    if (n == 0) continue;
    const Deviation& worst = deviations.back();
    const auto above = std::count_if(deviations.begin(), deviations.end(),
                                     [](const Deviation& d) { return d.value > statedAccuracy; });
    std::printf(
        "%s: %zu points, median %.2g, 99 %% within %.2g, worst %.2g at %.0f K, %.3g V/m, %.2f eV; %td above %g\n",
        model == MurphyGoodModel::exact ? "exact" : "approximate", n, deviations[n / 2].value,
        deviations[(n * 99) / 100].value, worst.value, worst.Tw, worst.Ew, worst.Af, above, statedAccuracy);
  }
}

void surveyStages() {
  constexpr double Af = 4.5;
  std::int64_t points = 0, laterPoints = 0, currentEvaluations = 0, exactEvaluations = 0, bothEvaluations = 0;
  for (int decadeTenth = 0; decadeTenth <= 40; ++decadeTenth) {
    const double Ew = std::pow(10.0, 7 + decadeTenth / 10.0);
    const EmissionModel exact{MurphyGoodModel::exact, 1.0};
    const PlanarBarrier table(Ew, MurphyGoodModel::approximate);
    const PlanarBarrier exactTable(Ew, MurphyGoodModel::exact);
    for (int Tw = 300; Tw <= 3000; ++Tw) {
      exactEvaluations += evaluatePointIntegrals<JmgIntegrals>(exactTable, Tw, Af, {}, exact).evaluations;
      const JmgOutcome j = evaluatePointIntegrals<JmgIntegrals>(table, Tw, Af);
      const PointOutcome<2> both = evaluatePointIntegrals<CurrentAndEnergyFluxIntegrals>(table, Tw, Af);
      ++points;
      currentEvaluations += j.evaluations;
      bothEvaluations += both.evaluations;
      if (both.stages > j.stages) ++laterPoints;
    }
  }
  std::printf(
      "large sweep: %lld points; jMG %lld integrand evaluations (exact model %lld), j and q %lld (%.3f times); "
      "q needs more stages than j at %lld points\n",
      static_cast<long long>(points), static_cast<long long>(currentEvaluations),
      static_cast<long long>(exactEvaluations), static_cast<long long>(bothEvaluations),
      double(bothEvaluations) / double(currentEvaluations), static_cast<long long>(laterPoints));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  // The library's floating-point mode (flush-to-zero), as its calls compute.
  const FlushToZeroScope flushing;
  if (mode == "accuracy") {
    surveyAccuracy(argc > 2 ? std::atoi(argv[2]) : 1500, argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 1);
  } else if (mode == "stages") {
    surveyStages();
  } else {
    std::fprintf(stderr, "usage: energy_flux_survey accuracy [count] [seed] | energy_flux_survey stages\n");
    return 2;
  }
  return 0;
}
