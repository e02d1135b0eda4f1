#include "driver/sweep_evaluation.h"

#include <optional>

#include "driver/parallel_sweep.h"
#include "physics/field_evaluator.h"

namespace emission {

namespace {

// The points from first on, one after the other on the calling thread.
void evaluateSweepInOrder(const SweepGrid& grid, double Af, const SweepOptions& options, std::int64_t first,
                          const OutcomeSink& sink) {
  // 64-bit counters: a count of 2147483647 must not overflow the loop.
  const std::int64_t perField = std::int64_t{grid.NstepsTw} + 1;
  for (std::int64_t i = first / perField; i <= grid.fieldCount; ++i) {
    const auto fieldIndex = static_cast<std::int32_t>(i);
    const FieldEvaluator field(fieldAt(grid, fieldIndex), perField, options.evaluation, integrationSettings(options));
    for (std::int64_t j = i == first / perField ? first % perField : 0; j <= grid.NstepsTw; ++j) {
      const auto temperatureIndex = static_cast<std::int32_t>(j);
      const double Tw = temperatureAt(grid, temperatureIndex);
      const JmgOutcome outcome = field.jmgAt(Tw, Af);
      if (!sink(GridPoint{fieldIndex, temperatureIndex, field.Ew(), Tw}, outcome)) return;
    }
  }
}

}  // namespace

void evaluateSweep(const SweepGrid& grid, double Af, const SweepOptions& options, const OutcomeSink& sink) {
  std::int64_t first = 0;
  if (options.threads > 1) {
    const std::optional<std::int64_t> rest = evaluateSweepInParallel(grid, Af, options, sink);
    if (!rest) return;
    // Memory ran short beside the workers; alone, the calling thread may
    // still have enough.
    first = *rest;
  }
  evaluateSweepInOrder(grid, Af, options, first, sink);
}

}  // namespace emission
