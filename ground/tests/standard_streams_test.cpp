// A run started with closed standard streams gets them back on the null
// device (or a broken pipe), so that no file of the run takes their numbers.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "ground/standard_streams.h"

namespace emission {
namespace {

constexpr int standardFds[] = {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};

// Exit codes of the children below: 0 when every check holds, else the
// number of the failed check.
enum Check { allHold = 0, notOnNullDevice, notReadWrite, fileTookStandardNumber, noEndOfInput, writeNotRefused };

void closeStandardStreams() {
  for (const int fd : standardFds) ::close(fd);
}

// The number that the next file of the run would get.
bool nextFileAvoidsStandardNumbers() {
  const int fd = ::open("/", O_RDONLY | O_DIRECTORY);
  return fd > STDERR_FILENO;
}

Check nullDeviceOnEveryStandardStream() {
  struct stat nullDevice {};
  if (::stat("/dev/null", &nullDevice) != 0) return notOnNullDevice;
  closeStandardStreams();
  occupyClosedStandardStreams();
  for (const int fd : standardFds) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISCHR(status.st_mode) || status.st_rdev != nullDevice.st_rdev) {
      return notOnNullDevice;
    }
    if ((::fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDWR) return notReadWrite;
  }
  return nextFileAvoidsStandardNumbers() ? allHold : fileTookStandardNumber;
}

TEST(StandardStreamsDeathTest, ClosedStreamsAreOpenedOnTheNullDevice) {
  EXPECT_EXIT(std::_Exit(nullDeviceOnEveryStandardStream()), testing::ExitedWithCode(allHold), "");
}

TEST(StandardStreamsDeathTest, OpenStreamsAreLeftAlone) {
  const auto check = [] {
    const int kept = ::dup(STDOUT_FILENO);
    struct stat before {};
    ::fstat(STDOUT_FILENO, &before);
    ::close(STDIN_FILENO);
    occupyClosedStandardStreams();
    struct stat after {};
    ::fstat(STDOUT_FILENO, &after);
    const bool same = before.st_dev == after.st_dev && before.st_ino == after.st_ino && kept > 0;
    std::_Exit(same ? allHold : notOnNullDevice);
  };
  EXPECT_EXIT(check(), testing::ExitedWithCode(allHold), "");
}

// Whether this process may give a child a private mount namespace.
bool privateMountsPossible() {
  const pid_t child = ::fork();
  if (child == 0) {
    const bool made = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    std::_Exit(made ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// With an empty /dev in a private mount namespace the null device is gone.
Check brokenPipesWithoutTheNullDevice() {
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", "/dev", "tmpfs", 0, "size=4k") != 0) {
    return notOnNullDevice;
  }
  std::signal(SIGPIPE, SIG_IGN);
  closeStandardStreams();
  occupyClosedStandardStreams();
  char byte = 0;
  if (::read(STDIN_FILENO, &byte, 1) != 0) return noEndOfInput;
  for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
    if (::write(fd, "x", 1) != -1 || errno != EPIPE) return writeNotRefused;
  }
  return nextFileAvoidsStandardNumbers() ? allHold : fileTookStandardNumber;
}

TEST(StandardStreamsDeathTest, WithoutNullDeviceBrokenPipesTakeThePlace) {
  if (!privateMountsPossible()) GTEST_SKIP() << "needs a private mount namespace (root with CAP_SYS_ADMIN)";
  EXPECT_EXIT(std::_Exit(brokenPipesWithoutTheNullDevice()), testing::ExitedWithCode(allHold), "");
}

}  // namespace
}  // namespace emission
