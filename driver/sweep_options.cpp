#include "driver/sweep_options.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string>
#include <thread>

namespace emission {

int sweepThreadCount(const char* setting, unsigned hardwareThreads) {
  const int fallback = static_cast<int>(std::clamp(hardwareThreads, 1u, unsigned{maxDefaultSweepThreads}));
  if (setting == nullptr) return fallback;
  const std::string_view text(setting);
  int threads = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), threads);
  const bool wholeNumber = error == std::errc() && end == text.data() + text.size();
  if (!wholeNumber || threads < 1 || threads > maxSweepThreads) return fallback;
  return threads;
}

SweepOptions programSweepOptions() {
  const std::string variable(sweepThreadsVariable);
  SweepOptions options;
  options.evaluation = JmgEvaluation::tabulated;
  options.threads = sweepThreadCount(std::getenv(variable.c_str()), std::thread::hardware_concurrency());
  return options;
}

}  // namespace emission
