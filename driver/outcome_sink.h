// Where the sweep's evaluators hand each point's outcome: the sequential
// evaluation and the parallel one deliver to the same sink, in row order.
#pragma once

#include <functional>

#include "driver/sweep_grid.h"
#include "physics/point_integrals.h"

namespace emission {

// Receives each point with its outcome; returns false to end the sweep
// there (the points after it are not delivered).
using OutcomeSink = std::function<bool(const GridPoint& point, const JmgOutcome& outcome)>;

}  // namespace emission
