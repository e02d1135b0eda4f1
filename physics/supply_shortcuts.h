// The supply term ln(1 + exp(-a)) exactly as func forms it, with shortcuts
// where they provably give the same double, for the tabulated integrand.
#pragma once

#include <cmath>
#include <limits>

#include "physics/supply_term.h"

namespace emission {

// Levels (in kT) that bound the exact shortcuts of the supply term.
//
// Below deepLevel, exp(a) <= exp(-37) < 8.54e-17 < 2**-53 (the exponential is
// accurate to within an ulp), so exp(a) + 1 rounds to exactly 1, its log is
// exactly +0 and the direct form is 0 - a > 37: the series is not taken. This
// holds for a = -infinity too (0 - a = +infinity, not finite: no series).
inline constexpr double deepLevel = -37.0;
// Above seriesOnlyLevel, and finite, the series always replaces the direct
// form: either exp(a) overflowed (+infinity at a finite level), or
// ln(exp(a) + 1) - a lies within a few 1e-13 (the rounding of exp, of the
// sum and of a log below 710) of ln(1 + exp(-a)) < ln(1 + exp(-5)) < 0.00674,
// far below the switch at 0.01. The direct form need not be formed.
inline constexpr double seriesOnlyLevel = 5.0;
// Above seriesUnderflowLevel, exp(-a) < 2.5e-324, below half the smallest
// subnormal: the exponential is exactly +0 with or without flush-to-zero, and
// the series of +0 is exactly +0 (every term is +0 or -0, and the last sum
// -0 + +0 is +0).
inline constexpr double seriesUnderflowLevel = 746.0;

// The supply term at a level, or word that the series takes over there.
struct SupplyStep {
  double L;          // the supply term, unless the series takes over
  bool takesSeries;  // L is the series of exp(-a), to be formed by the caller
};

// The supply term at the level a as far as it can be formed without the
// series' exponential.
inline SupplyStep supplyStep(double a) {
  if (a < deepLevel) return {0 - a, false};
  if (a > seriesOnlyLevel && a <= std::numeric_limits<double>::max()) {
    // Beyond seriesUnderflowLevel the series of +0: +0.
    return {0.0, a <= seriesUnderflowLevel};
  }
  const double L = directSupply(a);
  return {L, seriesReplacesDirect(L, a)};
}

// The Fermi-Dirac occupation f = 1 / (1 + exp(a)) = -dL/da beside the
// supply, from the exponential the supply forms at the level a: 1 / (exp(a)
// + 1), the sum the direct form takes the logarithm of, up to
// seriesOnlyLevel; above it e / (1 + e) with the series' e = exp(-a) (where
// exp(a) may overflow; +0 beyond seriesUnderflowLevel). Within a few ulp of
// f at every level; below deepLevel exactly 1. The tabulated pass forms it
// from the exponentials of its ranges, to the same doubles.
inline double occupationAt(double a) {
  if (a > seriesOnlyLevel) {
    const double e = std::exp(-a);
    return e / (1 + e);
  }
  return 1 / (std::exp(a) + 1);
}

// The supply and the occupation at a level a = Af_kT - q of the direct range
// (deepLevel <= a <= seriesOnlyLevel): supplyTerm's double and
// occupationAt's, from one exponential.
struct SupplyAndOccupation {
  double L;
  double f;
};
inline SupplyAndOccupation directSupplyAndOccupation(double q, double Af_kT) {
  const double sum = std::exp(Af_kT - q) + 1;
  return {supplyTermOfSum(q, Af_kT, sum), 1 / sum};
}

// ln(1 + exp(-a)) exactly as func forms it, for the level a = Af_kT - q with
// q = DelA_kT / y (func recomputes DelA_kT / y for the series; it is the same
// double, and q - Af_kT is exactly -a).
inline double supplyWithShortcuts(double a, double q, double Af_kT) {
  const SupplyStep step = supplyStep(a);
  return step.takesSeries ? supplySeries(std::exp(q - Af_kT)) : step.L;
}

}  // namespace emission
