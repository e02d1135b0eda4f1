// The abscissae at which a Romberg integration over [0, sqrt(2)] calls its
// integrand, in call order, with the quantities of the Murphy-Good integrand
// that depend on the abscissa alone.
//
// Every jMG integration runs over the same range, so every one calls its
// integrand at the same abscissae in the same order: call k of one
// integration is at the same y as call k of any other. Stage 1 calls at 0
// and sqrt(2); stage n >= 2 at the 2**(n-2) midpoints of the intervals of
// stage n-1, advanced by repeated addition of the step. The table records
// them by running the integrator's own trapezoid stage, so that they are the
// integrator's doubles, rounding included.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "integration/romberg.h"

namespace emission {

// The calls of one trapezoid stage: index of its first call within the
// integration, and how many calls it makes.
struct StageCalls {
  std::int64_t first;
  std::int64_t count;
};

// The calls of stage n (1 to 20).
constexpr StageCalls stageCalls(int n) {
  if (n == 1) return {0, 2};
  const std::int64_t midpoints = std::int64_t{1} << (n - 2);
  return {midpoints + 1, midpoints};
}

// Calls of an integration that runs all 20 stages: 2**19 + 1.
inline constexpr std::int64_t rombergMaxCalls = stageCalls(rombergMaxStages).first + stageCalls(rombergMaxStages).count;

// The stage (1 to 20) that makes call k (0 to rombergMaxCalls - 1).
int stageOfCall(std::int64_t k);

// The abscissa-only quantities of one stage, each indexed by the call's
// position within the stage. They are formed exactly as the integrand forms
// them. None of them can be subnormal (the smallest abscissa is sqrt(2)/2**19),
// so they do not depend on the flush-to-zero mode.
struct AbscissaStage {
  const double* y;     // the abscissa
  const double* y2;    // y*y
  const double* root;  // sqrt(y2*y), that is y**(3/2)
  const double* v;     // the barrier function vMG(y)
};

// The table for all 20 stages, each filled on first use. Safe to use from
// several threads: the first thread that asks for a stage fills it, the
// others wait for it.
class RombergAbscissae {
 public:
  RombergAbscissae() = default;
  RombergAbscissae(const RombergAbscissae&) = delete;
  RombergAbscissae& operator=(const RombergAbscissae&) = delete;

  AbscissaStage stage(int n) const;

 private:
  void fillOnce(int n) const;
  void fill(int n) const;

  // A stage is read only after its flag is seen set (acquire), and the flag
  // is set (release) after the stage is filled under fillMutex_.
  mutable std::array<std::atomic<bool>, rombergMaxStages + 1> filled_{};
  mutable std::mutex fillMutex_;
  mutable std::array<std::unique_ptr<double[]>, rombergMaxStages + 1> storage_;
};

// The program's one table (never destroyed, so that a thread still running
// while the process ends never reads freed memory).
const RombergAbscissae& rombergAbscissae();

}  // namespace emission
