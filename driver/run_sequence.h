// The run from start to exit.
#pragma once

#include "driver/sweep_options.h"

namespace emission {

// Answers the command line when it holds arguments (driver/command_line.h).
// Without arguments: sets the floating-point mode, reads and checks the
// parameters, warns, sweeps the grid as options choose and ends with the
// final pause. Returns the exit status of a normal end or of an answered
// command line; every other end leaves the process from inside the run.
int runEmissionTF(int argc, const char* const argv[], const SweepOptions& options);

}  // namespace emission
