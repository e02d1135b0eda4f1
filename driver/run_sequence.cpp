#include "driver/run_sequence.h"

#include <cmath>
#include <new>
#include <optional>

#include "driver/command_line.h"
#include "driver/schottky.h"
#include "driver/sweep.h"
#include "ground/console.h"
#include "ground/fp_mode.h"
#include "ground/interrupts.h"
#include "ground/standard_streams.h"
#include "input/parameter_file.h"
#include "physics/physical_constants.h"

namespace emission {
namespace {

[[noreturn]] void stopWithStatement(std::string_view text) {
  consoleWrite({text});
  stopRun();
}

void pauseToContinue() {
  pauseRun("Press Enter to continue");
  consoleWrite({});
}

// The consistency checks: a failing check writes its message and stops.
void checkRunParameters(const RunParameters& params) {
  if (params.Twlo > params.Twhi) {
    // A single temperature needs no ordered range.
    if (params.NstepsTw != 0) stopWithStatement("Twlo exceeds Twhi. The code terminated.");
  } else if (params.NstepsTw < 0) {
    stopWithStatement("NstepsTw < 0. The code terminated.");
  }
  if (params.Ewlo > params.Ewhi && params.NstepsEw != 0) {
    stopWithStatement("Ewlo exceeds Ewhi. The code terminated.");
  }
}

// The warnings about doubtful parameters, each followed by its pause.
void warnAboutRunParameters(const RunParameters& params) {
  if (murphyGoodThresholdField_V_per_m > params.Ewlo) {
    consoleWrite({});
    consoleWrite({"Warning: for Ew < 10 V/m, the Murphy-Good ", "formalism is skipped and jMG is evaluated ",
                  "by means of the Richardson-Schottky formula."});
    pauseToContinue();
  }
  const bool lowestFieldExceeds = params.Af <= Del_Af_eV(params.Ewlo);
  const bool highestFieldExceeds = params.Af <= Del_Af_eV(params.Ewhi) && params.NstepsEw != 0 && isSet(params.Compare);
  if (lowestFieldExceeds || highestFieldExceeds) {
    consoleWrite({"Warning: the Schottky correction for some or all ",
                  "values of Ew you specified exceeds the work function. ",
                  "The Richardson-Schottky and Fowler-Nordheim formulas are ",
                  "obviously invalid and not evaluated for these values."});
    pauseToContinue();
  }
}

}  // namespace

// Memory refused anywhere in the run, from the command line to the final
// pause (a parameter file with a value of many megabytes under a memory
// limit, a sweep refused even on the calling thread), ends it with the
// error report instead of an abort.
int runEmissionTF(int argc, const char* const argv[], const SweepOptions& options) try {
  occupyClosedStandardStreams();
  if (const std::optional<int> answered = answerCommandLine(argc, argv)) return *answered;
  setFlushToZeroMode();
  installInterruptHandlers();
  ParameterFileRead read = readRunParameters();
  checkRunParameters(read.params);
  warnAboutRunParameters(read.params);
  runSweep(read.params, std::move(read.connection), options);
  consoleWrite({"The code terminated."});
  pauseRun("Press Enter to exit");
  return 0;
} catch (const std::bad_alloc&) {
  reportInsufficientMemory();
}

}  // namespace emission
