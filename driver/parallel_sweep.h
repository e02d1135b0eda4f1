// The sweep's evaluation on several threads, delivered in row order.
#pragma once

#include <cstdint>
#include <optional>

#include "driver/sweep_evaluation.h"

namespace emission {

// evaluateSweep on up to options.threads threads (at least 2). The points,
// in row order, are cut into chunks; two chunks are open for evaluation at
// a time. All threads, the calling one included, take points of the open
// chunks in order; once a chunk is complete the calling thread hands its
// outcomes to sink in row order while the others evaluate the next chunk.
// The workers set flush-to-zero mode for themselves (the calling thread is
// expected to be in it), write nothing and never end the process.
//
// A worker the system refuses, or one refused memory for its tables, leaves
// its points to the others. Returns nothing when every point was delivered
// or sink refused one; returns the first point not delivered when even the
// calling thread was refused memory beside the workers: every worker and
// table is gone by then, and the rest is for a sequential run to try.
std::optional<std::int64_t> evaluateSweepInParallel(const SweepGrid& grid, double Af, const SweepOptions& options,
                                                    const OutcomeSink& sink);

}  // namespace emission
