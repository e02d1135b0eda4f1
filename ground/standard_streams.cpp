#include "ground/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace emission {
namespace {

constexpr const char* nullDevicePath = "/dev/null";

bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

// A descriptor that reads as the end of input and refuses every write
// (writes fail with EPIPE; SIGPIPE is ignored during the run): one end of a
// pipe whose other end is closed. Returns -1 when not even that is possible.
int brokenPipeEnd(int standardFd) {
  std::array<int, 2> ends{};
  if (::pipe(ends.data()) != 0) return -1;
  const bool reading = standardFd == STDIN_FILENO;
  ::close(reading ? ends[1] : ends[0]);
  return reading ? ends[0] : ends[1];
}

}  // namespace

void occupyClosedStandardStreams() {
  // The descriptors are inherited by the commands that a pause runs, so
  // they are not closed on exec.
  for (const int standardFd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (isOpen(standardFd)) continue;
    int fd = ::open(nullDevicePath, O_RDWR);
    if (fd < 0) fd = brokenPipeEnd(standardFd);
    if (fd < 0 || fd == standardFd) continue;
    // The null device lands on standardFd, the lowest free number; a pipe's
    // writing end lands above its reading end and is moved there.
    ::dup2(fd, standardFd);
    ::close(fd);
  }
}

}  // namespace emission
