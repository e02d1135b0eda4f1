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
  // When a Romberg stage that passes the convergence test is accepted.
  ConvergenceRule convergence = ConvergenceRule::confirmed;
};

// The Romberg settings of every point of the sweep.
inline RombergSettings integrationSettings(const SweepOptions& options) { return {.rule = options.convergence}; }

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

// The environment variable that selects an earlier convergence rule of the
// Romberg integration, for tables that must match ones made with it.
inline constexpr std::string_view confirmationVariable = "EMISSION_TF_CONFIRM";

// The rule for a setting of EMISSION_TF_CONFIRM (null when it is not set):
// exactly "0" gives the original single test (none), exactly "1" the
// confirmation by one further stage (singleStage, the rule of version 1.1);
// anything else, or nothing, the default rule (confirmed).
ConvergenceRule convergenceRule(const char* setting);

// The program's options: the tabulated evaluation on the number of threads
// that EMISSION_TF_THREADS sets, by default on the hardware threads up to
// maxDefaultSweepThreads, with the convergence rule that EMISSION_TF_CONFIRM
// sets.
SweepOptions programSweepOptions();

}  // namespace emission
