// The Murphy-Good integrand func of one grid point, evaluated from tables:
// the abscissa-only quantities come from the program's abscissa table, the
// transmission D from the table of the point's field value, and only the
// supply term, which depends on the temperature, is computed per call. Every
// value is bit for bit the value of func: the same operations in the same
// order, with shortcuts only where they provably give the same double.
#pragma once

#include <array>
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

// How the supply term at the level a is formed.
enum class SupplyBranch {
  deep,        // 0 - a
  vanishing,   // +0, the series of an exponential that is +0
  seriesOnly,  // the series alone
  direct,      // the direct form, then the series where it replaces it
};

inline SupplyBranch supplyBranch(double a) {
  if (a < deepLevel) return SupplyBranch::deep;
  if (a > seriesOnlyLevel && a <= std::numeric_limits<double>::max()) {
    return a > seriesUnderflowLevel ? SupplyBranch::vanishing : SupplyBranch::seriesOnly;
  }
  return SupplyBranch::direct;
}

// ln(1 + exp(-a)) exactly as func forms it, for the level a = Af_kT - q with
// q = DelA_kT / y (func recomputes DelA_kT / y for the series; it is the same
// double).
inline double supplyWithShortcuts(double a, double q, double Af_kT) {
  switch (supplyBranch(a)) {
    case SupplyBranch::deep:
      return 0 - a;
    case SupplyBranch::vanishing:
      return 0.0;
    case SupplyBranch::seriesOnly:
      return supplySeries(std::exp(q - Af_kT));
    case SupplyBranch::direct:
      break;
  }
  double L = directSupply(a);
  if (seriesReplacesDirect(L, a)) L = supplySeries(std::exp(q - Af_kT));
  return L;
}

// The integrand of one integration, as a stateful callable for qromb: it
// counts its calls, and call k is at the abscissa that the table holds for
// call k. Since a trapezoid stage always evaluates all its midpoints, the
// values are formed a block of calls at a time, ahead of the calls, in loops
// the compiler can vectorise (vector division and multiplication round
// exactly as scalar ones); only the exponentials and logarithms are called
// one by one. A call at any other abscissa (or beyond the table, or with a
// TunnelFac that is not the table's) is handed to func itself, so the values
// never depend on these assumptions. Use one object per integration.
class TabulatedIntegrand {
 public:
  TabulatedIntegrand(const TransmissionTable& transmission, const IntegrandParams& params);

  double operator()(double x) {
    if (next_ == end_) nextBlock();
    const Call& call = *next_;
    ++next_;
    // Not the abscissa the table holds for this call: no table value serves.
    if (x != call.y) return func(x, params_);
    return call.f;
  }

 private:
  static constexpr std::int64_t blockCalls = 256;

  // A call of the block: the abscissa expected, the integrand value there.
  struct Call {
    double y;
    double f;
  };

  // Forms the block of calls that follows the current one, entering the
  // next stage's tables when the block starts one.
  void nextBlock();
  void enterStage(std::int64_t k);
  // Calls first .. first + count - 1 of the current stage (positions within
  // the stage) into block_.
  void formBlock(std::int64_t first, std::int64_t count);

  const TransmissionTable& transmission_;
  IntegrandParams params_;
  bool sameField_;      // params_.TunnelFac is the one the table was built with
  bool boundedLevels_;  // every level a of the integration is finite
  bool tabulated_ = false;
  std::int64_t stageFirst_ = 0;
  std::int64_t stageEnd_ = 0;
  std::int64_t blockFirst_ = 0;  // the call that the current block starts with
  std::int64_t blockCount_ = 0;  // calls in the current block
  const double* y_ = nullptr;
  const double* y2_ = nullptr;
  const double* D_ = nullptr;
  const Call* next_ = nullptr;  // the next call's entry
  const Call* end_ = nullptr;   // one past the current block
  std::array<Call, blockCalls> block_;
  // The block of one call beyond the tables: no abscissa equals NaN.
  Call untabulated_{std::numeric_limits<double>::quiet_NaN(), 0.0};
};

}  // namespace emission
