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
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "run_program.h"

namespace emission::e2e {
namespace {

std::string tableOf(const TemporaryDirectory& dir) { return tableIn(dir.path(), "(no table)"); }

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
  Stream RunSetup::*stream;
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
    writeFile(dir->file(kParameterFileName), c.parameters);
  }
  RunSetup closed, onNull;
  closed.*c.stream = Stream::closed;
  onNull.*c.stream = Stream::nullDevice;
  const ProgramRun withOpen = runProgram(openDir.path(), RunSetup{});
  const ProgramRun withClosed = runProgram(closedDir.path(), closed);
  const ProgramRun withNull = runProgram(nullDir.path(), onNull);
  ASSERT_FALSE(withClosed.timedOut);
  ASSERT_FALSE(withNull.timedOut);
  // The case reaches the console text that a file could catch.
  EXPECT_NE((withOpen.out + withOpen.err).find(c.consoleText), std::string::npos);
  EXPECT_EQ(withNull.exitStatus, c.exitStatus);
  EXPECT_EQ(withClosed.exitStatus, withNull.exitStatus);
  EXPECT_EQ(withClosed.out, withNull.out);
  EXPECT_EQ(withClosed.err, withNull.err);
  EXPECT_EQ(fileContents(closedDir.file(kParameterFileName)), c.parameters);
  EXPECT_EQ(tableOf(closedDir), tableOf(nullDir));
  EXPECT_FALSE(fileExists(closedDir.file("hijacked")));
}

INSTANTIATE_TEST_SUITE_P(
    HostileEnvironment, ClosedStream,
    testing::Values(ClosedStreamCase{"StdoutWithWarnings", warningsGrid, &RunSetup::out, 0,
                                     " Warning from subroutine Emission"},
                    ClosedStreamCase{"StdoutWithStop", stopGrid, &RunSetup::out, 1, " Too many steps in qromb\r\n"},
                    ClosedStreamCase{"StderrWithMalformedValue", "300.0K\n", &RunSetup::err, 59, "emrun: severe (59)"},
                    ClosedStreamCase{"StdinWithLongParameterFile", longParameterFile(), &RunSetup::in, 0,
                                     "Press Enter to continue\n"}),
    [](const testing::TestParamInfo<ClosedStreamCase>& info) { return std::string(info.param.name); });

// 1001 rows of 32 bytes: far more than a 16 KiB file system holds.
const std::string manyRowsGrid = parameterFile("300", "3000", "1000", "1e9", "1e9", "0", "F", "4.5");
constexpr std::size_t kHeaderBytes = 117;
constexpr std::size_t kRowBytes = 32;

// The table of a run with room to spare.
std::string unlimitedTable(const std::string& parameters) {
  const TableRun run = runOnParameters(parameters, {}, "(no table)");
  EXPECT_EQ(run.run.exitStatus, 0);
  return run.table;
}

// A table cut short keeps whole records only: the header and the first rows
// exactly as a run with room writes them, and something was refused.
void expectWholeRecords(const std::string& table, const std::string& complete) {
  ASSERT_GT(table.size(), kHeaderBytes);
  EXPECT_EQ((table.size() - kHeaderBytes) % kRowBytes, 0u) << table.size() << " bytes";
  EXPECT_EQ(table, complete.substr(0, table.size()));
  EXPECT_LT(table.size(), complete.size());
}

std::string writeFailureReport(const std::string& systemText, const std::string& directory) {
  return "emrun: " + systemText + "\r\nemrun: severe (38): error during write, unit 7, file " +
         canonicalPath(directory) + "/" + kTableFileName + "\r\n";
}

struct SmallDiskRun {
  bool mounted = false;
  std::string exitStatus;
  std::string err;
  std::string table;
};

// Runs the program on a file system of 16 KiB of its own: a tmpfs mounted
// in a private mount namespace, so that it vanishes with the child that
// holds it. The child hands the outcome out through files beside it.
SmallDiskRun runOnSmallDisk(const TemporaryDirectory& dir, const std::string& parameters) {
  const std::string disk = dir.file("disk");
  std::filesystem::create_directory(disk);
  const pid_t child = ::fork();
  if (child == 0) {
    try {
      if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=16k") != 0) {
        ::_exit(1);
      }
      const ProgramRun run = runWithParameters(disk, parameters);
      writeFile(dir.file("status"), run.timedOut ? "timed out" : std::to_string(run.exitStatus));
      writeFile(dir.file("err"), run.err);
      writeFile(dir.file("table"), tableIn(disk));
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!fileExists(dir.file("status"))) return {};
  return {true, fileContents(dir.file("status")), fileContents(dir.file("err")), fileContents(dir.file("table"))};
}

TEST(HostileEnvironment, FullDiskKeepsOnlyWholeRecords) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  TemporaryDirectory dir;
  const SmallDiskRun run = runOnSmallDisk(dir, manyRowsGrid);
  if (!run.mounted) GTEST_SKIP() << "cannot mount a tmpfs in a private mount namespace here";
  EXPECT_EQ(run.exitStatus, "38");
  EXPECT_EQ(run.err, writeFailureReport("No space left on device", dir.file("disk")));
  expectWholeRecords(run.table, unlimitedTable(manyRowsGrid));
}

// A file-size limit (ulimit -f) takes the front of a row and refuses the
// rest, as a full disk does; the signal it raises must not end the run.
// A working directory where the program may read its parameter file but not
// create its table: access denied, error 9, with the system's own text, and
// nothing created. Root may write anywhere, so a test run by root runs the
// program as the unprivileged user nobody.
TEST(HostileEnvironment, ADirectoryThatRefusesTheTableEndsWithError9) {
  TemporaryDirectory dir;
  writeFile(dir.file(kParameterFileName), parameterFile("2000", "2000", "0", "1e9", "1e9", "0", "F", "4.5"));
  namespace fs = std::filesystem;
  fs::permissions(dir.path(),
                  fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec,
                  fs::perm_options::replace);
  RunSetup setup;
  if (::geteuid() == 0) {
    const std::string dropPrivileges = "/usr/bin/setpriv";
    if (::access(dropPrivileges.c_str(), X_OK) != 0) GTEST_SKIP() << "root cannot be refused access without setpriv";
    constexpr const char* nobody = "65534";
    setup.program = dropPrivileges;
    setup.arguments = {std::string("--reuid=") + nobody, std::string("--regid=") + nobody, "--clear-groups",
                       "/bin/true"};
    if (runProgram(dir.path(), setup).exitStatus != 0) GTEST_SKIP() << "root cannot drop its privileges here";
    setup.arguments.back() = EMISSION_TF_BINARY;
  }
  const ProgramRun run = runProgram(dir.path(), setup);
  EXPECT_EQ(run.exitStatus, 9);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "emrun: " + std::string(std::strerror(EACCES)) +
                         "\r\nemrun: severe (9): permission to access file denied, unit 7, file " +
                         canonicalPath(dir.path()) + "/" + kTableFileName + "\r\n");
  EXPECT_FALSE(fileExists(dir.file(kTableFileName)));
}

TEST(HostileEnvironment, FileSizeLimitKeepsOnlyWholeRecords) {
  TemporaryDirectory dir;
  RunSetup limited;
  limited.fileSizeLimit = kHeaderBytes + 5 * kRowBytes + 13;
  const ProgramRun run = runWithParameters(dir.path(), manyRowsGrid, limited);
  EXPECT_EQ(run.exitStatus, 38);
  EXPECT_EQ(run.err, writeFailureReport("File too large", dir.path()));
  const std::string table = tableOf(dir);
  expectWholeRecords(table, unlimitedTable(manyRowsGrid));
  EXPECT_EQ(table.size(), kHeaderBytes + 5 * kRowBytes);
}

// A value of 50 MB under a limit of 100000 KiB of address space (ulimit -v
// 100000): the reader is refused memory for its digits, and the run ends
// with the error report of refused memory, before any table exists.
TEST(HostileEnvironment, AHugeValueUnderAMemoryLimitEndsWithError41) {
  if (programSanitized) GTEST_SKIP() << "the sanitizers need more address space than the limit here";
  TemporaryDirectory dir;
  const std::string hugeValue = "1" + std::string(50'000'000, '0');
  RunSetup limited;
  limited.addressSpaceLimit = 100000 * 1024;
  const ProgramRun run = runWithParameters(dir.path(), hugeValue + "\n" + manyRowsGrid, limited);
  EXPECT_EQ(run.exitStatus, 41);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "emrun: Cannot allocate memory\r\nemrun: severe (41): insufficient virtual memory\r\n");
  EXPECT_FALSE(fileExists(dir.file(kTableFileName)));
}

// Opens the named pipe for writing once the program has opened it for
// reading, sends the bytes and closes it. Gives up after a while, so that a
// program that never reads cannot stall the test.
void feedPipe(const std::string& path, const std::string& bytes) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int fd = -1;
  while ((fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0) {
    if (errno != ENXIO || std::chrono::steady_clock::now() > deadline) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::fcntl(fd, F_SETFL, 0);
  // Far less than a pipe holds: the write neither blocks nor tears.
  const ssize_t written = ::write(fd, bytes.data(), bytes.size());
  EXPECT_EQ(written, static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

struct PipeCase {
  const char* name;
  std::string sent;
  int exitStatus;
};

class NamedPipeParameterFile : public testing::TestWithParam<PipeCase> {};

// A named pipe as parameter file reaches its end when the writer closes it,
// and the run goes on exactly as with a regular file holding the same bytes.
TEST_P(NamedPipeParameterFile, EndsAsARegularFileDoes) {
  const PipeCase& c = GetParam();
  TemporaryDirectory dir;
  const std::string path = dir.file(kParameterFileName);
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
  RunSetup fed;
  fed.whileRunning = [&](const RunningProgram&) { feedPipe(path, c.sent); };
  fed.timeLimit = std::chrono::seconds(20);
  const ProgramRun fromPipe = runProgram(dir.path(), fed);
  ASSERT_FALSE(fromPipe.timedOut) << "the run waited for the end of the pipe";
  const std::string pipeTable = tableOf(dir);

  std::filesystem::remove(path);
  std::filesystem::remove(dir.file(kTableFileName));
  writeFile(path, c.sent);
  const ProgramRun fromFile = runProgram(dir.path(), RunSetup{});
  EXPECT_EQ(fromPipe.exitStatus, c.exitStatus);
  EXPECT_EQ(fromPipe.exitStatus, fromFile.exitStatus);
  EXPECT_EQ(fromPipe.out, fromFile.out);
  EXPECT_EQ(fromPipe.err, fromFile.err);
  EXPECT_EQ(pipeTable, tableOf(dir));
}

INSTANTIATE_TEST_SUITE_P(HostileEnvironment, NamedPipeParameterFile,
                         testing::Values(PipeCase{"SevenValuesAreEndOfFile", "300\n3000\n1\n1e9\n1e9\n0\nF\n", 24},
                                         PipeCase{"EightValuesWithoutFinalLineEndRun",
                                                  "300\n3000\n1\n1e9\n1e9\n0\nF\n4.5", 0}),
                         [](const testing::TestParamInfo<PipeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace emission::e2e
