// Runs started the way a service manager, a careless script or a full disk
// may start them: closed standard streams, a file system that fills up, a
// file-size limit, a named pipe as parameter file. Nothing may land in the
// wrong file, no record may be torn, and no run may hang.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <thread>
#include <vector>

#include "guarded_run.h"
#include "run_program.h"

namespace emission::e2e {
namespace {

constexpr std::string_view kParameterFile = "input_emission_TF.dat";
constexpr std::string_view kTable = "emission_TF.dat";

std::string tableOf(const TemporaryDirectory& dir) {
  const std::string path = dir.file(std::string(kTable));
  return fileExists(path) ? readFile(path) : "(no table)";
}

// The warnings before the sweep, and the Emission warning between rows.
const std::string warningsGrid = parameterFile("300", "3000", "3", "5", "14062840120.", "1", "T", "4.5");
// A warning, three Richardson-Schottky rows, then a stop at the first
// Murphy-Good point (Tw = 0 cannot be integrated).
const std::string stopGrid = parameterFile("0", "0", "0", "2", "32", "4", "F", "4.5");

// A parameter file of more than 4 KiB: behind the eight values, comment lines
// and shell commands that a pause must never see as console input.
std::string longParameterFile() {
  std::string file = warningsGrid;
  while (file.size() < 5000) file += "# a note on the run that nobody reads, kept in the file for the record\n";
  for (int i = 0; i < 3; ++i) file += "touch hijacked\n";
  return file;
}

struct ClosedStreamCase {
  const char* name;
  std::string parameters;
  Stream GuardedSetup::*stream;
  int exitStatus;
  std::string consoleText;  // what the stream carries when it is open
};

class ClosedStream : public testing::TestWithParam<ClosedStreamCase> {};

// A run with the stream closed must behave exactly as one with /dev/null on
// it: same exit status and other streams, the parameter file untouched, the
// same table, no command run from a file.
TEST_P(ClosedStream, BehavesAsWithTheNullDevice) {
  const ClosedStreamCase& c = GetParam();
  TemporaryDirectory openDir, closedDir, nullDir;
  for (const TemporaryDirectory* dir : {&openDir, &closedDir, &nullDir}) {
    writeFile(dir->file(std::string(kParameterFile)), c.parameters);
  }
  GuardedSetup closed, onNull;
  closed.*c.stream = Stream::closed;
  onNull.*c.stream = Stream::nullDevice;
  const GuardedOutcome withOpen = runGuarded(openDir.path(), {});
  const GuardedOutcome withClosed = runGuarded(closedDir.path(), closed);
  const GuardedOutcome withNull = runGuarded(nullDir.path(), onNull);
  ASSERT_FALSE(withClosed.timedOut);
  ASSERT_FALSE(withNull.timedOut);
  // The case reaches the console text that a file could catch.
  EXPECT_NE((withOpen.out + withOpen.err).find(c.consoleText), std::string::npos);
  EXPECT_EQ(withNull.exitStatus, c.exitStatus);
  EXPECT_EQ(withClosed.exitStatus, withNull.exitStatus);
  EXPECT_EQ(withClosed.out, withNull.out);
  EXPECT_EQ(withClosed.err, withNull.err);
  EXPECT_EQ(readFile(closedDir.file(std::string(kParameterFile))), c.parameters);
  EXPECT_EQ(tableOf(closedDir), tableOf(nullDir));
  EXPECT_FALSE(fileExists(closedDir.file("hijacked")));
}

INSTANTIATE_TEST_SUITE_P(
    HostileEnvironment, ClosedStream,
    testing::Values(
        ClosedStreamCase{"StdoutWithWarnings", warningsGrid, &GuardedSetup::out, 0,
                         " Warning from subroutine Emission"},
        ClosedStreamCase{"StdoutWithStop", stopGrid, &GuardedSetup::out, 1, " Too many steps in qromb\r\n"},
        ClosedStreamCase{"StderrWithMalformedValue", "300.0K\n", &GuardedSetup::err, 59, "emrun: severe (59)"},
        ClosedStreamCase{"StdinWithLongParameterFile", longParameterFile(), &GuardedSetup::in, 0,
                         "Press Enter to continue\n"}),
    [](const testing::TestParamInfo<ClosedStreamCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace emission::e2e
