// The abscissae of the trapezoid stages of a Romberg integration over
// [a, b]: stage 1 at a and b, stage n >= 2 at the 2**(n-2) midpoints of the
// intervals of stage n-1, in increasing order, the first half a step above
// a and each next one the previous plus the step. The integrator owns them:
// it computes each stage's abscissae once and hands them to the integrand a
// whole stage at a time, so an integrand can keep tables indexed by stage.
#pragma once

#include <cstdint>
#include <span>

#include "integration/stage_arrays.h"

namespace emission {

// Stages the tables have room for.
inline constexpr int rombergMaxStages = 20;

// The number of abscissae of stage n: 2 for n = 1, 2**(n-2) from n = 2 on.
constexpr std::int64_t stageSize(int n) { return n == 1 ? 2 : std::int64_t{1} << (n - 2); }

// The abscissae of one stage, and the stage's number.
struct TrapezoidStage {
  int number;                         // 1 to rombergMaxStages
  std::span<const double> abscissae;  // stageSize(number) of them
};

// The abscissae of every stage over [a, b], each stage computed on first
// use. Safe to use from several threads at once.
class RombergAbscissae {
 public:
  RombergAbscissae(double a, double b) : a_(a), b_(b) {}

  double a() const { return a_; }
  double b() const { return b_; }

  // Stage n, 1 to rombergMaxStages.
  TrapezoidStage stage(int n) const;

 private:
  double a_;
  double b_;
  StageArrays<rombergMaxStages> stages_;
};

}  // namespace emission
