// The run from start to exit.
#pragma once

#include "driver/sweep_options.h"
#include "input/run_parameters.h"

namespace emission {

// Answers the command line when it holds arguments (driver/command_line.h).
// Without arguments: sets the floating-point mode, reads and checks the
// parameters, warns, sweeps the grid as options choose and ends with the
// final pause. Returns the exit status of a normal end or of an answered
// command line; every other end leaves the process from inside the run.
int runEmissionTF(int argc, const char* const argv[], const SweepOptions& options);

// The consistency checks: a failing check writes its message and stops.
void checkRunParameters(const RunParameters& params);

// The warnings about doubtful parameters, each followed by its pause.
void warnAboutRunParameters(const RunParameters& params);

}  // namespace emission
