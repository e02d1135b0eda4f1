// How the sweep evaluates jMG: with the straightforward integrand or the
// tabulated one, and on how many threads. Both evaluations give the same
// doubles; the tabulated one is several times faster.
#pragma once

#include <string_view>

#include "integration/romberg.h"
#include "physics/field_evaluator.h"

namespace emission {

struct SweepOptions {
  JmgEvaluation evaluation = JmgEvaluation::tabulated;
  int threads = 1;  // threads that evaluate, the calling thread included; 1: the calling thread alone
  // Whether a converged Romberg stage must be confirmed by the next one.
  ConvergenceCheck convergence = ConvergenceCheck::confirmed;
};

// The environment variable that sets the number of threads.
inline constexpr std::string_view sweepThreadsVariable = "EMISSION_TF_THREADS";
inline constexpr int maxSweepThreads = 256;

// The default is at most this many threads. The calling thread writes every
// row itself, one write per record, which takes about as long as
// evaluating a typical point: beyond a few threads the writes bound the
// sweep, and more threads only add wake-ups.
inline constexpr int maxDefaultSweepThreads = 4;

// The number of threads for a setting of EMISSION_TF_THREADS (null when it
// is not set): a whole decimal number from 1 to 256, blanks neither before
// nor after, else hardwareThreads, at least 1 and at most
// maxDefaultSweepThreads.
int sweepThreadCount(const char* setting, unsigned hardwareThreads);

// The environment variable that turns the confirmation of converged Romberg
// stages off, for tables that must match ones made without it.
inline constexpr std::string_view confirmationVariable = "EMISSION_TF_CONFIRM";

// The check for a setting of EMISSION_TF_CONFIRM (null when it is not set):
// exactly "0" turns confirmation off; anything else, or nothing, leaves it on.
ConvergenceCheck convergenceCheck(const char* setting);

// The program's options: the tabulated evaluation on the number of threads
// that EMISSION_TF_THREADS sets, by default on the hardware threads up to
// maxDefaultSweepThreads, with the convergence check that EMISSION_TF_CONFIRM
// sets.
SweepOptions programSweepOptions();

}  // namespace emission
