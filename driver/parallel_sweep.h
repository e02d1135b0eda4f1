// The sweep's evaluation on several threads, delivered in row order.
#pragma once

#include "driver/sweep_evaluation.h"

namespace emission {

// evaluateSweep with options.threads worker threads (at least 1) that
// evaluate points in row order, each taking the next point not yet taken,
// while the calling thread hands the outcomes to sink in row order. The
// workers run in flush-to-zero mode, as the run does. They never end the
// process, write nothing and run at most a fixed number of points ahead of
// the next point to deliver.
void evaluateSweepInParallel(const SweepGrid& grid, double Af, const SweepOptions& options, const OutcomeSink& sink);

}  // namespace emission
