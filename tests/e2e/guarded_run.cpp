/*
 * Runs the built program in a forked child from the given directory, with each standard stream on
 * a capture file, /dev/null or closed, and with a file-size limit. The parent runs the optional
 * whileRunning callback, then polls for the exit and kills the child once it outlasts the time
 * limit. Exit statuses 250 to 252 mark a child that failed before its exec took effect.
 */
#include "guarded_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>
#include <thread>

#include "run_program.h"

namespace emission::e2e {
namespace {

// In the child between fork and exec: connects descriptor fd as asked.
void connect(int fd, Stream stream, int givenFd, int nullFd) {
  if (stream == Stream::given) ::dup2(givenFd, fd);
  if (stream == Stream::nullDevice) ::dup2(nullFd, fd);
}

// Waits for the child until the time limit, then kills it.
int waitWithin(pid_t child, std::chrono::seconds limit, bool& timedOut) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the child still runs, so this polls every 5 ms.
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      timedOut = true;
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A normal exit of 3 gives 3; a child killed at the deadline by SIGKILL gives -9.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

}  // namespace

GuardedOutcome runGuarded(const std::string& directory, const GuardedSetup& setup) {
  const TemporaryDirectory capture;
  const std::string inPath = capture.file("stdin"), outPath = capture.file("stdout"), errPath = capture.file("stderr");
  writeFile(inPath, setup.input);
  const std::string program = EMISSION_TF_BINARY;
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    // Every descriptor opened here is closed on exec; only the standard
    // streams that are asked for reach the program.
    const int in = ::open(inPath.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    // Status 250 tells a failed open or chdir apart from any status the program itself returns.
    if (in < 0 || out < 0 || err < 0 || null < 0 || ::chdir(directory.c_str()) != 0) ::_exit(250);
    connect(STDIN_FILENO, setup.in, in, null);
    connect(STDOUT_FILENO, setup.out, out, null);
    connect(STDERR_FILENO, setup.err, err, null);
    // Closing comes after every dup2, so no later dup2 can reopen a closed stream.
    for (const auto& [fd, stream] : {std::pair{STDIN_FILENO, setup.in}, std::pair{STDOUT_FILENO, setup.out},
                                     std::pair{STDERR_FILENO, setup.err}}) {
      if (stream == Stream::closed) ::close(fd);
    }
    // Soft and hard limit are both set, so the program cannot raise the limit again.
    const rlimit limit{setup.fileSizeLimit, setup.fileSizeLimit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(251);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(252);
  }
  // The deadline is only set once this callback returns, so time spent here does not count against
  // the limit.
  if (setup.whileRunning) setup.whileRunning();
  GuardedOutcome outcome;
  outcome.exitStatus = waitWithin(child, setup.timeLimit, outcome.timedOut);
  // Streams that were not given keep an empty string.
  if (setup.out == Stream::given) outcome.out = readFile(outPath);
  if (setup.err == Stream::given) outcome.err = readFile(errPath);
  return outcome;
}

}  // namespace emission::e2e
