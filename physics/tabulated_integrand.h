// The Murphy-Good integrand func of one grid point, evaluated from tables:
// the abscissa-only quantities come from the program's abscissa table, the
// transmission D from the table of the point's field value, and only the
// supply term, which depends on the temperature, is computed per call. Every
// value is bit for bit the value of func: the same operations in the same
// order, with shortcuts only where they provably give the same double.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "physics/integrand.h"
#include "physics/integrand_params.h"
#include "physics/supply_term.h"
#include "physics/transmission_table.h"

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

// ln(1 + exp(-a)) exactly as func forms it, for the level a = Af_kT - q with
// q = DelA_kT / y (func recomputes DelA_kT / y for the series; it is the same
// double).
inline double supplyWithShortcuts(double a, double q, double Af_kT) {
  if (a < deepLevel) return 0 - a;
  if (a > seriesOnlyLevel && a <= std::numeric_limits<double>::max()) {
    if (a > seriesUnderflowLevel) return 0.0;
    return supplySeries(std::exp(q - Af_kT));
  }
  double L = directSupply(a);
  if (seriesReplacesDirect(L, a)) L = supplySeries(std::exp(q - Af_kT));
  return L;
}

// The integrand of one integration, as a stateful callable for qromb: it
// counts its calls, and call k is at the abscissa that the table holds for
// call k. A call at any other abscissa (or beyond the table, or with a
// TunnelFac that is not the table's) is handed to func itself, so the values
// never depend on that assumption. Use one object per integration.
class TabulatedIntegrand {
 public:
  TabulatedIntegrand(const TransmissionTable& transmission, const IntegrandParams& params);

  double operator()(double x) {
    const std::int64_t k = calls_++;
    if (k >= stageEnd_) enterStage(k);
    const std::int64_t i = k - stageFirst_;
    if (!tabulated_ || x != y_[i]) return func(x, params_);
    // y = 0: the zero test of func, which returns before anything else.
    if (std::abs(x) < smallestNormal) return 0.0;
    const double D = D_[i];
    // No transmission: with bounded levels L is finite and >= +0 on every
    // branch, so (L * +0) / y2 is +0 whatever L is.
    if (D == 0 && boundedLevels_) return 0.0;
    const double q = params_.DelA_kT / x;
    const double a = params_.Af_kT - q;
    return (supplyWithShortcuts(a, q, params_.Af_kT) * D) / y2_[i];
  }

 private:
  static constexpr double smallestNormal = 2.2250738585072014e-308;

  // Looks up the tables of the stage that makes call k.
  void enterStage(std::int64_t k);

  const TransmissionTable& transmission_;
  IntegrandParams params_;
  bool sameField_;      // params_.TunnelFac is the one the table was built with
  bool boundedLevels_;  // every level a of the integration is finite
  bool tabulated_ = false;
  std::int64_t calls_ = 0;
  std::int64_t stageFirst_ = 0;
  std::int64_t stageEnd_ = 0;
  const double* y_ = nullptr;
  const double* y2_ = nullptr;
  const double* D_ = nullptr;
};

}  // namespace emission
