// The program's command line. Without arguments the program runs as it
// always has; --help (-h) and --version answer and end the run; anything
// else is refused. Answering reads no parameter file, touches no table and
// never pauses.
#pragma once

#include <optional>

namespace emission {

// Exit status after an argument the program does not know.
inline constexpr int commandLineErrorStatus = 2;

// Answers the arguments, if there are any: the usage (--help, -h) or the
// version (--version) on standard output with exit status 0, or a one-line
// error and a hint on standard error with exit status 2. Returns the exit
// status when the arguments were answered, nothing when there are none and
// the run goes on.
std::optional<int> answerCommandLine(int argc, const char* const argv[]);

}  // namespace emission
