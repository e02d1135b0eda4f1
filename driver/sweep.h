// The sweep over the grid: one row of the result table per grid point.
#pragma once

#include "driver/sweep_options.h"
#include "ground/file_connection.h"
#include "input/run_parameters.h"

namespace emission {

// Opens the result table on the parameter file's connection (closing the
// parameter file), writes the header and one row per grid point, fields in
// the outer loop and temperatures in the inner one, and closes the table.
// Rows, console warnings and a stop on a failed integration come in the
// order of a point-by-point run, whatever options choose; each row is
// written as soon as its point and every point before it are evaluated.
// Memory refused even to the calling thread leaves as std::bad_alloc.
void runSweep(const RunParameters& params, FileConnection parameterFile, const SweepOptions& options);

}  // namespace emission
