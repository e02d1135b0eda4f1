// Runs the built program with each standard stream given, on the null device
// or closed, and ends it when it outlasts a time limit, so that a program
// that hangs fails its test instead of stalling the suite.
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <functional>
#include <string>

namespace emission::e2e {

// How one standard stream of the program is connected.
enum class Stream {
  given,       // standard input: the given bytes; output: captured
  nullDevice,  // /dev/null
  closed,      // not open when the program starts
};

struct GuardedSetup {
  std::string input;  // the bytes on a given standard input
  Stream in = Stream::given;
  Stream out = Stream::given;
  Stream err = Stream::given;
  // Largest file the program may write (RLIMIT_FSIZE); beyond it writes fail.
  rlim_t fileSizeLimit = RLIM_INFINITY;
  // Runs in the test while the program runs, e.g. to feed a named pipe.
  std::function<void()> whileRunning;
  std::chrono::seconds timeLimit{60};
};

struct GuardedOutcome {
  std::string out;      // captured standard output (empty unless given)
  std::string err;      // captured standard error (empty unless given)
  int exitStatus = -1;  // exit status, or -signal when killed by a signal
  bool timedOut = false;
};

GuardedOutcome runGuarded(const std::string& directory, const GuardedSetup& setup);

}  // namespace emission::e2e
