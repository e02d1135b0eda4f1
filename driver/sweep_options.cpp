/*
 * Reads the sweep's settings from the environment. The thread count and the Romberg convergence
 * rule each fall back to a default on any text that is not exactly one they accept.
 */
#include "driver/sweep_options.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string>
#include <thread>

namespace emission {

int sweepThreadCount(const char* setting, unsigned hardwareThreads) {
  // Zero hardware threads (count unknown) gives 1, and 64 gives maxDefaultSweepThreads.
  const int fallback = static_cast<int>(std::clamp(hardwareThreads, 1u, unsigned{maxDefaultSweepThreads}));
  if (setting == nullptr) return fallback;
  const std::string_view text(setting);
  int threads = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), threads);
  // from_chars must use up the whole text, so "2x" and "2 " fall back; a leading "+" or blank also
  // fails, because from_chars does not accept one.
  const bool wholeNumber = error == std::errc() && end == text.data() + text.size();
  if (!wholeNumber || threads < 1 || threads > maxSweepThreads) return fallback;
  return threads;
}

ConvergenceRule convergenceRule(const char* setting) {
  if (setting != nullptr && std::string_view(setting) == "0") return ConvergenceRule::none;
  if (setting != nullptr && std::string_view(setting) == "1") return ConvergenceRule::singleStage;
  return ConvergenceRule::confirmed;
}

SweepOptions programSweepOptions() {
  const std::string threadsVariable(sweepThreadsVariable);
  const std::string confirmVariable(confirmationVariable);
  SweepOptions options;
  options.evaluation = JmgEvaluation::tabulated;
  options.threads = sweepThreadCount(std::getenv(threadsVariable.c_str()), std::thread::hardware_concurrency());
  options.convergence = convergenceRule(std::getenv(confirmVariable.c_str()));
  return options;
}

}  // namespace emission
