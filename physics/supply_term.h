// The electron supply ln(1 + exp(-a)) at the level a (in units of kT,
// counted from the Fermi level): the pieces shared by the integrand func and
// its tabulated form, so that both take exactly the same operations.
#pragma once

#include <cmath>
#include <limits>

namespace emission {

// Below this value of ln(1 + exp(-a)) the direct form has lost digits to the
// cancellation in ln(exp(a) + 1) - a; the series in exp(-a) takes over
// (the switch lies at a of about 4.6).
inline constexpr double seriesSwitchSupply = 0.01;

// The direct form ln(exp(a) + 1) - a, which equals ln(1 + exp(-a)).
inline double directSupply(double a) { return std::log(std::exp(a) + 1) - a; }

// Whether the series replaces the direct value L at the level a: where the
// cancellation has eaten its digits, and where exp(a) overflowed at a finite
// level (far above the Fermi level at low temperature), so that the direct
// form is +infinity while the supply is tiny. A NaN stays a NaN.
inline bool seriesReplacesDirect(double L, double a) {
  const bool directOverflowed = L == std::numeric_limits<double>::infinity() && std::isfinite(a);
  return L <= seriesSwitchSupply || directOverflowed;
}

// ln(1 + e) by its first ten terms, for small e = exp(-a). Terms are formed
// and summed in a fixed order; -e**4/4 and -e**10/10 travel together in q.
inline double supplySeries(double e) {
  const double e2 = e * e;
  const double e3 = e2 * e;
  const double e4 = e2 * e2;
  const double e8 = e4 * e4;
  double p = e3 / 3 + (e4 * e) * 0.2;
  p = p - (e4 * e2) / 6;
  p = p + (e4 * e3) / 7;
  p = p - 0.125 * e8;
  p = p + (e8 * e) / 9;
  const double q = (-0.25 - (0.1 * e4) * e2) * e4;
  p = (p + e) - (0.5 * e) * e;
  return q + p;
}

// ln(1 + exp(-a)) exactly as func forms it, at the level a = Af_kT - q,
// given the sum exp(a) + 1 its direct form takes the logarithm of (a caller
// that also needs the sum, for the occupation 1 / sum, forms it once).
inline double supplyTermOfSum(double q, double Af_kT, double sum) {
  const double a = Af_kT - q;
  const double L = std::log(sum) - a;
  return seriesReplacesDirect(L, a) ? supplySeries(std::exp(q - Af_kT)) : L;
}

// ln(1 + exp(-a)) exactly as func forms it, at the level a = Af_kT - q.
inline double supplyTerm(double q, double Af_kT) { return supplyTermOfSum(q, Af_kT, std::exp(Af_kT - q) + 1); }

}  // namespace emission
