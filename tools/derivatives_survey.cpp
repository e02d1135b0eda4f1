// The derivatives' figures that the manual states (docs/derivatives.md):
//
//   derivatives_survey
// 1. On the broad grid of the accuracy test (the pinned long-double
//    reference of physics/tests/derivatives_reference_values.h, both
//    models, points whose reference current is at least 1e-250 A/m**2), the
//    worst deviation of j, q and each derivative, in the test's measure.
// 2. On the benchmarks' large sweep (300-3000 K in 1 K steps by 1e7-1e11
//    V/m at ten fields per decade, 4.5 eV), tabulated as the library's
//    array calls are, the integrand evaluations of the derivatives' pass
//    over those of j and q alone and over those of jMG alone.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "ground/fp_mode.h"
#include "physics/field_evaluator.h"
#include "physics/tests/derivatives_comparison.h"

namespace {

using namespace emission;
using namespace emission::derivatives_comparison;

void surveyAccuracy() {
  std::array<double, 8> worst{};
  int compared = 0;
  for (const reference::PinnedDerivatives& p : reference::pinnedDerivatives) {
    if (p.j < 1e-250L) continue;
    const PointOutcome<8> o = evaluateDerivatives(p.Ew, p.Tw, p.Af, {}, modelOf(p.exact));
    const std::array<double, 8> d = deviations(o, referenceFields(p), p.kT, p.Tw, p.Ew, p.Af);
    for (std::size_t k = 0; k < 8; ++k) worst[k] = std::max(worst[k], d[k]);
    ++compared;
  }
  const char* names[8] = {"j", "q", "dj/dTw", "dj/dEw", "dj/dAf", "dq/dTw", "dq/dEw", "dq/dAf"};
  std::printf("broad grid, %d points, worst deviation from the reference:\n", compared);
  for (std::size_t k = 0; k < 8; ++k) std::printf("  %-7s %.2e\n", names[k], worst[k]);
}

void surveyEvaluations() {
  std::int64_t derivatives = 0;
  std::int64_t values = 0;
  std::int64_t jmg = 0;
  for (int decade = 0; decade <= 40; ++decade) {
    const double Ew = 1e7 * std::pow(10.0, decade / 10.0);
    const FieldEvaluator field(Ew, 2701, JmgEvaluation::tabulated);
    for (int Tw = 300; Tw <= 3000; ++Tw) {
      derivatives += field.integralsAt<DerivativeIntegrals>(Tw, 4.5).evaluations;
      values += field.integralsAt<CurrentAndEnergyFluxIntegrals>(Tw, 4.5).evaluations;
      jmg += field.jmgAt(Tw, 4.5).evaluations;
    }
  }
  std::printf("large sweep: derivatives' evaluations %.3f times current-and-energy-flux's, %.3f times jMG's\n",
              static_cast<double>(derivatives) / static_cast<double>(values),
              static_cast<double>(derivatives) / static_cast<double>(jmg));
}

}  // namespace

int main() {
  const emission::FlushToZeroScope flushing;
  surveyAccuracy();
  surveyEvaluations();
  return 0;
}
