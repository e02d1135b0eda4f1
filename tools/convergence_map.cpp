// The error of jMG under each convergence rule of the Romberg integration,
// mapped on a dense grid (one work function) or on random points of the
// wide domain, against a tight-tolerance proxy of the converged model. The
// proxy is itself checked against the independent long-double
// Gauss-Kronrod reference on a sample of the points.
//
// The proxy: the same tabulated integrand, Romberg stages computed from
// stage 10 on (and at least two stages finer than the Fermi edge's width)
// until three successive extrapolations agree to 1e-11, or stage 20.
//
// Usage:
//   convergence_map grid Af Twlo Twhi Twstep log10Ewlo log10Ewhi decadeStep [referenceEvery]
//   convergence_map random count seed [referenceEvery]
// Prints one line per rule (none, single_stage, confirmed at the default
// tolerance 1e-5, and confirmed at the relative tolerance 1e-9): the points
// compared (proxy current at least 1e-290 A/m**2), the integrand
// evaluations, the failures, the counts above 2e-9 (where the current is
// at least 1e-250 A/m**2), 1e-6, 1e-5 and 1e-4,
// and the worst point;
// and a line with the proxy's largest deviation from the reference.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "ground/fp_mode.h"
#include "integration/romberg.h"
#include "physics/barrier.h"
#include "physics/model_barrier.h"
#include "physics/emission_formulas.h"
#include "physics/integrand.h"
#include "physics/murphy_good.h"
#include "physics/physical_constants.h"
#include "physics/point_integrals.h"
#include "physics/tabulated_integrand.h"
#include "physics/tests/long_double_reference.h"

namespace {

using namespace emission;

// Currents below this have no representable integrand to speak of.
constexpr double smallestCurrent_A_per_m2 = 1e-290;
constexpr double proxyAgreement = 1e-11;
constexpr double tightBoundFloor_A_per_m2 = 1e-250;
constexpr int proxyFirstStage = 10;

struct Point {
  double Tw, Ew, Af;
};

// The proxy's integral over [0, sqrt(2)].
double proxyIntegral(const TabulatedIntegrand<CurrentDensity>& f, int firstStage) {
  std::array<double, rombergMaxStages + 1> s{};
  std::array<double, rombergMaxStages + 1> h{};
  std::array<double, rombergMaxStages + 1> y{};
  h[1] = 1.0;
  std::vector<double> values;
  for (int j = 1; j <= rombergMaxStages; ++j) {
    const TrapezoidStage stage = planarRange().abscissae().stage(j);
    values.resize(static_cast<std::size_t>(stageSize(j)));
    f(stage, {std::span<double>(values)});
    s[j] = trapstage(values, 0.0, upperIntegrationLimit, j == 1 ? 0.0 : s[j - 1], j);
    if (j > 1) h[j] = rombergStepSquareFactor * h[j - 1];
    if (j < rombergPointsPerExtrapolation) continue;
    std::array<double, 5> xa{};
    std::array<double, 5> ya{};
    for (int i = 0; i < 5; ++i) {
      xa[i] = h[j - 4 + i];
      ya[i] = s[j - 4 + i];
    }
    y[j] = polint(xa, ya).y;
    if (j >= firstStage && std::abs(y[j] - y[j - 1]) <= proxyAgreement * std::abs(y[j]) &&
        std::abs(y[j - 1] - y[j - 2]) <= proxyAgreement * std::abs(y[j])) {
      return y[j];
    }
  }
  return y[rombergMaxStages];
}

struct RuleTally {
  const char* name;
  RombergSettings settings;
  std::int64_t evaluations = 0;
  std::int64_t above[4] = {0, 0, 0, 0};  // 2e-9, 1e-6, 1e-5, 1e-4
  std::int64_t failures = 0;
  double worst = 0;
  Point worstAt{};
  double worstValue = 0, worstProxy = 0;
};

void tally(RuleTally& t, const Point& p, double value, double proxy, std::int64_t evaluations) {
  t.evaluations += evaluations;
  double error = value == proxy ? 0.0 : std::abs(value / proxy - 1);
  if (std::isnan(error)) error = INFINITY;
  // The tight tolerance's bound holds where the current is at least
  // 1e-250 A/m**2: below it the integrand's values near the underflow lose
  // digits.
  const double bounds[4] = {2e-9, 1e-6, 1e-5, 1e-4};
  for (int i = 0; i < 4; ++i) t.above[i] += error > bounds[i] && (i > 0 || proxy >= tightBoundFloor_A_per_m2);
  if (error > t.worst) {
    t.worst = error;
    t.worstAt = p;
    t.worstValue = value;
    t.worstProxy = proxy;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: see the comment at the top of tools/convergence_map.cpp\n");
    return 2;
  }
  setFlushToZeroMode();
  const std::string mode = argv[1];
  std::vector<Point> points;
  int referenceEvery = 0;
  if (mode == "grid" && argc >= 9) {
    const double Af = std::atof(argv[2]);
    const double Twlo = std::atof(argv[3]), Twhi = std::atof(argv[4]), Twstep = std::atof(argv[5]);
    const double elo = std::atof(argv[6]), ehi = std::atof(argv[7]), decadeStep = std::atof(argv[8]);
    referenceEvery = argc > 9 ? std::atoi(argv[9]) : 0;
    const int fields = static_cast<int>(std::lround((ehi - elo) / decadeStep));
    const int temperatures = static_cast<int>(std::lround((Twhi - Twlo) / Twstep));
    for (int i = 0; i <= fields; ++i) {
      const double Ew = std::pow(10.0, elo + i * decadeStep);
      for (int k = 0; k <= temperatures; ++k) points.push_back({Twlo + k * Twstep, Ew, Af});
    }
  } else if (mode == "random" && argc >= 4) {
    // Uniform in temperature (30-5000 K), in log field (1e6-2e10 V/m) and in
    // work function (2-6 eV).
    std::mt19937_64 generator(std::strtoull(argv[3], nullptr, 10));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    referenceEvery = argc > 4 ? std::atoi(argv[4]) : 0;
    for (long i = 0, n = std::atol(argv[2]); i < n; ++i) {
      const double Tw = 30 + 4970 * unit(generator);
      const double Ew = std::pow(10.0, 6 + std::log10(2e4) * unit(generator));
      const double Af = 2 + 4 * unit(generator);
      points.push_back({Tw, Ew, Af});
    }
  } else {
    std::fprintf(stderr, "usage: see the comment at the top of tools/convergence_map.cpp\n");
    return 2;
  }

  RuleTally rules[] = {{"none", toleranceSettings(1e-5, ConvergenceRule::none)},
                       {"single_stage", toleranceSettings(1e-5, ConvergenceRule::singleStage)},
                       {"confirmed", toleranceSettings(1e-5)},
                       {"confirmed_rtol_1e-9", toleranceSettings(1e-9)}};
  std::int64_t compared = 0, belowFloor = 0, failures = 0, referenceChecks = 0;
  double proxyWorst = 0;
  Point proxyWorstAt{};
  double lastEw = -1;
  std::unique_ptr<const Barrier> table;
  for (std::size_t n = 0; n < points.size(); ++n) {
    const Point& p = points[n];
    if (p.Ew != lastEw) {
      table = makeBarrier(p.Ew, {});
      lastEw = p.Ew;
    }
    const IntegrandParams params = integrandParamsFor(p.Ew, p.Tw, p.Af);
    const double z = handOverLevel_kT(p.Ew, p.Tw, p.Af);
    const double C = closedFormTerm(z);
    const int firstStage = std::max(proxyFirstStage, fermiEdgeStage(params, z, C, *table).stage + 2);
    const TabulatedIntegrand<CurrentDensity> f(*table, params);
    const double scale = (richardsonConstant_A_per_m2K2 * p.Tw) * p.Tw;
    const double proxy = (C + proxyIntegral(f, firstStage) * params.DelA_kT) * scale;
    if (!(proxy >= smallestCurrent_A_per_m2)) {
      ++belowFloor;
      continue;
    }
    ++compared;
    for (RuleTally& t : rules) {
      const JmgOutcome o = evaluatePointIntegrals<JmgIntegrals>(*table, p.Tw, p.Af, t.settings);
      failures += o.failure != IntegrationFailure::none;
      t.failures += o.failure != IntegrationFailure::none;
      tally(t, p, o[0].value, proxy, o.evaluations);
    }
    if (referenceEvery > 0 && compared % referenceEvery == 0) {
      const reference::ReferenceValue ref = reference::referenceJmg(p.Ew, p.Tw, p.Af);
      ++referenceChecks;
      const double deviation = static_cast<double>(std::abs((proxy - ref.jMG) / ref.jMG));
      if (deviation > proxyWorst) {
        proxyWorst = deviation;
        proxyWorstAt = p;
      }
    }
  }
  std::printf("points %zu compared %lld below_1e-290 %lld failures %lld\n", points.size(),
              static_cast<long long>(compared), static_cast<long long>(belowFloor), static_cast<long long>(failures));
  for (const RuleTally& t : rules) {
    std::printf(
        "rule %-12s evaluations %lld failures %lld above_2e-9 %lld above_1e-6 %lld above_1e-5 %lld above_1e-4 %lld "
        "worst %.3g at %.2f K %.6g V/m %.4g eV (%.6e vs %.6e)\n",
        t.name, static_cast<long long>(t.evaluations), static_cast<long long>(t.failures),
        static_cast<long long>(t.above[0]), static_cast<long long>(t.above[1]), static_cast<long long>(t.above[2]),
        static_cast<long long>(t.above[3]), t.worst, t.worstAt.Tw, t.worstAt.Ew, t.worstAt.Af, t.worstValue,
        t.worstProxy);
  }
  std::printf("proxy_vs_reference checks %lld worst %.3g at %.2f K %.6g V/m %.4g eV\n",
              static_cast<long long>(referenceChecks), proxyWorst, proxyWorstAt.Tw, proxyWorstAt.Ew, proxyWorstAt.Af);
  return 0;
}
