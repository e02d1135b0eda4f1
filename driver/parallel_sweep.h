// The sweep's evaluation on several threads, delivered in row order.
#pragma once

#include "driver/sweep_evaluation.h"

namespace emission {

// evaluateSweep on options.threads threads (at least 2): the calling thread
// and options.threads - 1 workers take the points in row order, each the
// next point not yet taken. The calling thread hands the outcomes to sink in
// row order: between two points of its own it delivers every outcome that
// is ready, and at the end it waits for the rest. The workers set
// flush-to-zero mode for themselves (the calling thread is expected to be in
// it), write nothing, never end the process, and run at most a fixed number
// of points ahead of the next point to deliver.
void evaluateSweepInParallel(const SweepGrid& grid, double Af, const SweepOptions& options, const OutcomeSink& sink);

}  // namespace emission
