// Romberg integration: trapezoid sums with the step halved from stage to
// stage, extrapolated to zero step by a polynomial through the last five
// sums as a function of the squared relative step (Neville's scheme).
//
// The integrator reports its failures as values and never acts on them: the
// caller decides what a failure means for the run.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <type_traits>

#include "integration/romberg_abscissae.h"

namespace emission {

inline constexpr int rombergPointsPerExtrapolation = 5;
// Halving the step quarters its square, the extrapolation variable.
inline constexpr double rombergStepSquareFactor = 0.25;

// Whether a stage that passes the convergence test is checked against the
// next stage before it is accepted.
enum class ConvergenceCheck {
  confirmed,    // the next stage's extrapolation must agree
  unconfirmed,  // the first stage that passes is accepted
};

struct RombergSettings {
  // A stage passes when its last correction is at most this share of its
  // extrapolation (or both are exactly 0).
  double relativeTolerance = 1e-6;
  // Stages computed at most (1 to rombergMaxStages).
  int maxStages = rombergMaxStages;
  // A pass at stage j is confirmed when the extrapolation of stage j + 1
  // differs from it by at most this share of it.
  double confirmationTolerance = 1e-5;
  ConvergenceCheck check = ConvergenceCheck::confirmed;
};

enum class IntegrationFailure { none, coincidingAbscissae, tooManySteps };

struct RombergResult {
  double value;                // the converged integral; see qromb for failures
  IntegrationFailure failure;  // none when value has converged
  int stages;                  // trapezoid stages computed, 1 to maxStages
  std::int64_t evaluations;    // integrand values computed, 2**(stages-1) + 1
  int acceptedStage;           // the stage whose extrapolation is value; 0 on failure
};

struct PolintResult {
  double y;                  // the interpolating polynomial at abscissa 0
  double dy;                 // the last correction added, the error estimate
  bool coincidingAbscissae;  // two abscissae coincide; y and dy are NaN
};

// Extrapolation to abscissa 0 of the polynomial of degree 4 through the
// points (xa[i], ya[i]). The Neville tables are local to the call.
PolintResult polint(const std::array<double, 5>& xa, const std::array<double, 5>& ya);

// The sum of stage n (1 to 20) of the trapezoid rule over [a, b], from the
// integrand's values at the stage's abscissae: stage 1 from the two ends,
// every later stage from s (the sum of stage n-1) and the values at its
// 2**(n-2) midpoints, added in increasing order of the abscissa.
double trapstage(std::span<const double> values, double a, double b, double s, int n);

// An integrand of the stage form: given a stage, it writes its values at
// the stage's abscissae, in their order, into values.
template <class Integrand>
concept StageIntegrand = std::is_invocable_v<Integrand&, const TrapezoidStage&, std::span<double>>;

// The values of an integrand at one stage's abscissae: the stage form is
// asked for the whole stage; a plain function of the abscissa, the reference
// form, is called at each abscissa in increasing order.
template <class Integrand>
void evaluateStage(Integrand& f, const TrapezoidStage& stage, std::span<double> values) {
  if constexpr (StageIntegrand<Integrand>) {
    f(stage, values);
  } else {
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = f(stage.abscissae[i]);
  }
}

// Whether the extrapolation y with last correction dy passes the test. A
// NaN or infinite quotient does not pass, except for y = dy = 0: an
// integrand that was exactly 0 at every abscissa so far.
inline bool passesConvergenceTest(const PolintResult& p, double relativeTolerance) {
  return std::abs(p.dy / p.y) <= relativeTolerance || (p.y == 0 && p.dy == 0);
}

// Whether the next stage's extrapolation confirms the one that passed.
inline bool confirmsConvergence(double next, double passed, double confirmationTolerance) {
  return std::abs(next - passed) <= confirmationTolerance * std::abs(passed);
}

// Integral of f over [abscissae.a(), abscissae.b()] by Romberg's method,
// f in either form (see evaluateStage). From stage 5 on, each stage's
// extrapolation is tested; one that passes is returned unchanged, but (when
// confirmation is asked for, and below the last stage) only once the next
// stage's extrapolation agrees with it. The test alone can be fooled: while
// a narrow peak of the integrand spans only a few sample steps, the
// trapezoid sums are still far off and the last correction can come out
// small by chance. A pass that the next stage contradicts does not count;
// that next stage is tested in its turn. On tooManySteps, value is the
// extrapolation of the last stage; on coincidingAbscissae it is NaN. The
// step and stage tables are local to the call, so calls may run side by
// side.
template <class Integrand>
RombergResult qromb(Integrand&& f, const RombergAbscissae& abscissae, const RombergSettings& settings = {}) {
  const int maxStages = std::clamp(settings.maxStages, 1, rombergMaxStages);
  std::array<double, rombergMaxStages + 1> h{};  // squared relative steps
  std::array<double, rombergMaxStages + 1> s{};  // trapezoid sums
  // The values of the stage in hand: on the stack for the first stages, then
  // in a buffer that grows with the stage.
  constexpr std::int64_t stackValues = 512;
  std::array<double, stackValues> valuesOnStack;
  std::unique_ptr<double[]> valuesOnHeap;
  std::int64_t evaluations = 0;
  double estimate = std::numeric_limits<double>::quiet_NaN();
  bool passed = false;  // the previous stage's estimate passed the test
  h[0] = 1.0;
  for (int j = 1; j <= maxStages; ++j) {
    const TrapezoidStage stage = abscissae.stage(j);
    const std::int64_t count = stageSize(j);
    if (count > stackValues) valuesOnHeap = std::make_unique_for_overwrite<double[]>(static_cast<std::size_t>(count));
    const std::span<double> values(count > stackValues ? valuesOnHeap.get() : valuesOnStack.data(),
                                   static_cast<std::size_t>(count));
    evaluateStage(f, stage, values);
    evaluations += count;
    s[j - 1] = trapstage(values, abscissae.a(), abscissae.b(), s[j - 1], j);
    if (j >= rombergPointsPerExtrapolation) {
      std::array<double, 5> xa{};
      std::array<double, 5> ya{};
      for (int i = 0; i < rombergPointsPerExtrapolation; ++i) {
        xa[i] = h[j - rombergPointsPerExtrapolation + i];
        ya[i] = s[j - rombergPointsPerExtrapolation + i];
      }
      const PolintResult p = polint(xa, ya);
      if (p.coincidingAbscissae) {
        return {p.y, IntegrationFailure::coincidingAbscissae, j, evaluations, 0};
      }
      if (passed && confirmsConvergence(p.y, estimate, settings.confirmationTolerance)) {
        return {estimate, IntegrationFailure::none, j, evaluations, j - 1};
      }
      passed = passesConvergenceTest(p, settings.relativeTolerance);
      if (passed && (settings.check == ConvergenceCheck::unconfirmed || j == maxStages)) {
        return {p.y, IntegrationFailure::none, j, evaluations, j};
      }
      estimate = p.y;
    }
    s[j] = s[j - 1];
    h[j] = rombergStepSquareFactor * h[j - 1];
  }
  return {estimate, IntegrationFailure::tooManySteps, maxStages, evaluations, 0};
}

// qromb over [a, b], with abscissae of its own.
template <class Integrand>
RombergResult qromb(Integrand&& f, double a, double b, const RombergSettings& settings = {}) {
  const RombergAbscissae abscissae(a, b);
  return qromb(f, abscissae, settings);
}

}  // namespace emission
