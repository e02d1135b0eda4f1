// Romberg integration: trapezoid sums with the step halved from stage to
// stage, extrapolated to zero step by a polynomial through the last five
// sums as a function of the squared relative step (Neville's scheme).
//
// The integrator reports its failures as values and never acts on them: the
// caller decides what a failure means for the run.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace emission {

inline constexpr int rombergPointsPerExtrapolation = 5;
inline constexpr int rombergMaxStages = 20;
inline constexpr double rombergRelativeTolerance = 1e-6;
// Halving the step quarters its square, the extrapolation variable.
inline constexpr double rombergStepSquareFactor = 0.25;

enum class IntegrationFailure { none, coincidingAbscissae, tooManySteps };

struct RombergResult {
  double value;                // the converged integral; see qromb for failures
  IntegrationFailure failure;  // none when value has converged
  int stages;                  // trapezoid stages computed, 1 to 20
  std::int64_t evaluations;    // calls of the integrand, 2**(stages-1) + 1
};

struct PolintResult {
  double y;                  // the interpolating polynomial at abscissa 0
  double dy;                 // the last correction added, the error estimate
  bool coincidingAbscissae;  // two abscissae coincide; y and dy are NaN
};

// Extrapolation to abscissa 0 of the polynomial of degree 4 through the
// points (xa[i], ya[i]). The Neville tables are local to the call.
PolintResult polint(const std::array<double, 5>& xa, const std::array<double, 5>& ya);

// Stage n (1 to 20) of the trapezoid rule over [a, b]: stage 1 from the two
// ends, every later stage from s (the sum of stage n-1) and the 2**(n-2)
// midpoints of the intervals of stage n-1, visited in increasing order with
// the abscissa advanced by repeated addition of the step.
template <class Integrand>
double trapstage(Integrand& f, double a, double b, double s, int n) {
  if (n == 1) {
    const double fa = f(a);
    const double fb = f(b);
    return 0.5 * (b - a) * (fa + fb);
  }
  const double m = static_cast<double>(std::int64_t{1} << (n - 2));
  const std::int64_t count = std::int64_t{1} << (n - 2);
  const double step = (b - a) / m;
  double x = a + 0.5 * step;
  double sum = 0.0;
  for (std::int64_t i = 0; i < count; ++i) {
    sum = sum + f(x);
    x = x + step;
  }
  return ((sum * (b - a)) / m + s) * 0.5;
}

// Integral of f over [a, b] by Romberg's method, converged when the last
// correction of the extrapolation is at most 1e-6 of its value (a NaN or
// infinite quotient does not converge). On tooManySteps, value is the
// extrapolation of stage 20; on coincidingAbscissae it is NaN. The step and
// stage tables are local to the call, so calls may run side by side.
template <class Integrand>
RombergResult qromb(Integrand&& f, double a, double b) {
  std::array<double, rombergMaxStages + 1> h{};  // squared relative steps
  std::array<double, rombergMaxStages + 1> s{};  // trapezoid sums
  std::int64_t evaluations = 0;
  auto counted = [&f, &evaluations](double x) {
    ++evaluations;
    return f(x);
  };
  double estimate = std::numeric_limits<double>::quiet_NaN();
  h[0] = 1.0;
  for (int j = 1; j <= rombergMaxStages; ++j) {
    s[j - 1] = trapstage(counted, a, b, s[j - 1], j);
    if (j >= rombergPointsPerExtrapolation) {
      std::array<double, 5> xa{};
      std::array<double, 5> ya{};
      for (int i = 0; i < rombergPointsPerExtrapolation; ++i) {
        xa[i] = h[j - rombergPointsPerExtrapolation + i];
        ya[i] = s[j - rombergPointsPerExtrapolation + i];
      }
      const PolintResult p = polint(xa, ya);
      if (p.coincidingAbscissae) {
        return {p.y, IntegrationFailure::coincidingAbscissae, j, evaluations};
      }
      if (std::abs(p.dy / p.y) <= rombergRelativeTolerance) {
        return {p.y, IntegrationFailure::none, j, evaluations};
      }
      estimate = p.y;
    }
    s[j] = s[j - 1];
    h[j] = rombergStepSquareFactor * h[j - 1];
  }
  return {estimate, IntegrationFailure::tooManySteps, rombergMaxStages, evaluations};
}

}  // namespace emission
