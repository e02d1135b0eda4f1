// One table writer per directory: a run that finds emission_TF.dat locked by
// another run ends with error 52 and leaves the table as it is; the lock
// goes with the run that holds it, however that run ends.
#include <gtest/gtest.h>
#include <sys/file.h>

#include <fcntl.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "run_program.h"

namespace emission::e2e {
namespace {

// Ten temperatures at 1e10 V/m, where the work function lies between the
// two Schottky lowerings: Emission warns at the first point, before its
// row is written. A run whose standard output is stalled therefore waits
// there with the table open, locked and holding the header alone.
const std::string kWarningAtFirstPoint = parameterFile("300", "3000", "9", "1e10", "1e10", "0", "T", "3.7946873025");
constexpr std::size_t kHeaderBytes = 117;  // 115 characters and CR LF

// An open descriptor of the file with an exclusive lock on it, or -1.
int lockedDescriptor(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::string lockedReport(const std::string& directory) {
  return "emrun: severe (52): file locked by another run, unit 7, file " + canonicalPath(directory) + "/" +
         kTableFileName + "\r\n";
}

// Waits until the table in directory holds its header: the run that writes
// it has taken the lock. Returns false after a minute without a header, so
// that a broken program fails its test instead of stalling the suite.
bool headerWritten(const std::string& directory) {
  for (int tries = 0; tries < 60000; ++tries) {
    if (tableIn(directory).size() >= kHeaderBytes) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

TEST(TableLock, ARunRefusesATableThatIsLockedAndLeavesItAsItIs) {
  const TemporaryDirectory dir;
  const std::string oldTable = "an older table, kept while another run holds it\r\n";
  writeFile(dir.file(kTableFileName), oldTable);
  const int holder = lockedDescriptor(dir.file(kTableFileName));
  ASSERT_GE(holder, 0);
  const ProgramRun run = runWithParameters(dir.path(), kWarningAtFirstPoint);
  ::close(holder);
  EXPECT_EQ(run.exitStatus, 52);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, lockedReport(dir.path()));
  EXPECT_EQ(tableIn(dir.path()), oldTable);
}

TEST(TableLock, TwoRunsInOneDirectoryLeaveOneIntactTableAndOneError) {
  const TemporaryDirectory alone;
  const ProgramRun aloneRun = runWithParameters(alone.path(), kWarningAtFirstPoint);
  ASSERT_EQ(aloneRun.exitStatus, 0);

  const TemporaryDirectory dir;
  ProgramRun second;
  std::string tableWhileBothRan;
  RunSetup first;
  first.out = Stream::stalled;
  first.whileRunning = [&](const RunningProgram&) {
    // The first run waits at its warning, the table open and locked.
    ASSERT_TRUE(headerWritten(dir.path()));
    second = runProgram(dir.path(), "");
    tableWhileBothRan = tableIn(dir.path());
  };
  const ProgramRun firstRun = runWithParameters(dir.path(), kWarningAtFirstPoint, first);

  EXPECT_EQ(second.exitStatus, 52);
  EXPECT_EQ(second.out, "");
  EXPECT_EQ(second.err, lockedReport(dir.path()));
  EXPECT_EQ(tableWhileBothRan, tableIn(alone.path()).substr(0, kHeaderBytes));
  EXPECT_EQ(firstRun.exitStatus, 0);
  EXPECT_EQ(firstRun.out, aloneRun.out);
  EXPECT_EQ(tableIn(dir.path()), tableIn(alone.path()));
  const int after = lockedDescriptor(dir.file(kTableFileName));
  EXPECT_GE(after, 0) << "the lock outlived the run";
  if (after >= 0) ::close(after);
}

TEST(TableLock, TheLockGoesWithARunThatIsKilled) {
  const TemporaryDirectory dir;
  RunSetup first;
  first.out = Stream::stalled;
  bool wasLocked = false;
  first.whileRunning = [&](const RunningProgram& program) {
    ASSERT_TRUE(headerWritten(dir.path()));
    const int probe = lockedDescriptor(dir.file(kTableFileName));
    wasLocked = probe < 0;
    if (probe >= 0) ::close(probe);
    ::kill(program.pid, SIGKILL);
  };
  const ProgramRun killed = runWithParameters(dir.path(), kWarningAtFirstPoint, first);
  EXPECT_EQ(killed.exitStatus, -SIGKILL);
  EXPECT_TRUE(wasLocked);
  const int after = lockedDescriptor(dir.file(kTableFileName));
  EXPECT_GE(after, 0) << "the lock outlived the killed run";
  if (after >= 0) ::close(after);
}

}  // namespace
}  // namespace emission::e2e
