// The evaluation core of the sweep: jMG at every grid point, handed over in
// row order. Writing the rows is left to the caller, so that the core can be
// timed and tested on its own.
#pragma once

#include "driver/outcome_sink.h"
#include "driver/sweep_grid.h"
#include "driver/sweep_options.h"
#include "physics/point_integrals.h"

namespace emission {

// Evaluates jMG at every point of the grid (fields in the outer loop,
// temperatures in the inner one) and hands the outcomes to sink, on the
// calling thread and strictly in row order. With one thread the points are
// evaluated one after the other on the calling thread, each delivered at
// once; with more, worker threads evaluate points beside the calling thread,
// which delivers each outcome once it and all before it are known. The workers
// run in flush-to-zero mode, as the run does; called from a thread in that
// mode, every thread count gives the outcomes of the point-by-point
// evaluation. A failed integration is delivered like any outcome; nothing
// here ends the run. Returns after the last point or after the sink returned
// false; no worker is left running.
//
// Memory refused to a thread (std::bad_alloc) costs no outcome: the point
// is evaluated again by the calling thread, beside the workers or, failing
// that, alone. std::bad_alloc leaves here only when the calling thread alone
// is refused memory for a point, after every point before it was delivered.
void evaluateSweep(const SweepGrid& grid, double Af, const SweepOptions& options, const OutcomeSink& sink);

}  // namespace emission
