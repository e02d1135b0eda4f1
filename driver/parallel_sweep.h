// The sweep's evaluation on several threads, delivered in row order.
#pragma once

#include <cstdint>
#include <optional>

#include "driver/outcome_sink.h"
#include "driver/sweep_grid.h"
#include "driver/sweep_options.h"

namespace emission {

// evaluateSweep on up to options.threads threads (at least 2). The points,
// in row order, are cut into chunks; two chunks are open for evaluation at
// a time. All threads, the calling one included, take points of the open
// chunks in order. The calling thread hands the outcomes to sink in row
// order, each as soon as it is known, and evaluates points of its own when
// the next outcome is not; a point whose thread is held up for several
// times a point's cost it evaluates itself (the same doubles), so that no
// other thread holds up the rows. A chunk closes when its rows are handed
// over, and the next one opens. The workers set flush-to-zero mode for
// themselves (the calling thread is expected to be in it), write nothing
// and never end the process.
//
// A worker the system refuses, or one refused memory for its tables, leaves
// its points to the others. Returns nothing when every point was delivered
// or sink refused one; returns the first point not delivered when even the
// calling thread was refused memory beside the workers: every worker and
// table is gone by then, and the rest is for a sequential run to try.
std::optional<std::int64_t> evaluateSweepInParallel(const SweepGrid& grid, double Af, const SweepOptions& options,
                                                    const OutcomeSink& sink);

}  // namespace emission
