#include "driver/sweep_evaluation.h"

#include "driver/field_evaluator.h"
#include "driver/parallel_sweep.h"

namespace emission {

namespace {

void evaluateSweepInOrder(const SweepGrid& grid, double Af, const SweepOptions& options, const OutcomeSink& sink) {
  // 64-bit counters: a count of 2147483647 must not overflow the loop.
  for (std::int64_t i = 0; i <= grid.fieldCount; ++i) {
    const auto fieldIndex = static_cast<std::int32_t>(i);
    const FieldEvaluator field(fieldAt(grid, fieldIndex), Af, options.evaluation, options.convergence);
    for (std::int64_t j = 0; j <= grid.NstepsTw; ++j) {
      const auto temperatureIndex = static_cast<std::int32_t>(j);
      const double Tw = temperatureAt(grid, temperatureIndex);
      const JmgOutcome outcome = field.at(Tw);
      if (!sink(GridPoint{fieldIndex, temperatureIndex, field.Ew(), Tw}, outcome)) return;
    }
  }
}

}  // namespace

std::int64_t gridPointCount(const SweepGrid& grid) {
  if (grid.fieldCount < 0 || grid.NstepsTw < 0) return 0;
  return (std::int64_t{grid.fieldCount} + 1) * (std::int64_t{grid.NstepsTw} + 1);
}

void evaluateSweep(const SweepGrid& grid, double Af, const SweepOptions& options, const OutcomeSink& sink) {
  if (options.threads <= 1) {
    evaluateSweepInOrder(grid, Af, options, sink);
  } else {
    evaluateSweepInParallel(grid, Af, options, sink);
  }
}

}  // namespace emission
