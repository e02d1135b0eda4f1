// Failed file operations on the result table end the run with the run-time
// error report: the operating system's text (when it gave a failure code),
// then "emrun: severe (N): " and the message with unit 7 and the full path,
// and the error number as exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "output/result_table.h"
#include "output/tests/table_directory.h"

namespace emission {
namespace {

using ResultTableDeathTest = TableDirectory;

constexpr uid_t unprivilegedUser = 65534;

// The whole report from its start: the operating system's line (when
// systemText is not empty), then the line with the error number and message.
std::string reportPattern(const std::string& systemText, int errorNumber, const std::string& message,
                          const std::string& path) {
  std::string pattern = "^";
  if (!systemText.empty()) {
    pattern += "emrun: ";
    pattern += systemText;
    pattern += "\r\n";
  }
  pattern += "emrun: severe \\(";
  pattern += std::to_string(errorNumber);
  pattern += "\\): ";
  pattern += message;
  pattern += ", unit 7, file ";
  pattern += regexLiteral(path);
  pattern += "\r\n";
  return pattern;
}

TEST_F(ResultTableDeathTest, ReadOnlyExistingTableEndsTheHeaderWriteAndStaysUnchanged) {
  const std::string older = "an older table\r\nwith two records\r\n";
  writeFile("emission_TF.dat", older);
  ASSERT_EQ(::chmod("emission_TF.dat", 0444), 0);
  // No operating-system line: the refusal is the program's own.
  EXPECT_EXIT(
      {
        ResultTable table = openResultTable(FileConnection());
        writeTableHeader(table, 4.5);
      },
      testing::ExitedWithCode(47), reportPattern("", 47, "write to READONLY file", tablePath()));
  EXPECT_EQ(readFile("emission_TF.dat"), older);
}

TEST_F(ResultTableDeathTest, RefusedWriteAccessRetriesReadOnly) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as an unprivileged user";
  writeFile("emission_TF.dat", "old");
  ASSERT_EQ(::chmod("emission_TF.dat", 0444), 0);
  ASSERT_EQ(::chmod(directory_.c_str(), 0755), 0);
  EXPECT_EXIT(
      {
        if (::setuid(unprivilegedUser) != 0) ::_exit(99);
        ResultTable table = openResultTable(FileConnection());
        writeTableHeader(table, 4.5);
      },
      testing::ExitedWithCode(47), reportPattern("", 47, "write to READONLY file", tablePath()));
  EXPECT_EQ(readFile("emission_TF.dat"), "old");
}

TEST_F(ResultTableDeathTest, DeniedAccessAlsoOnTheRetryFailsTheOpen) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as an unprivileged user";
  ASSERT_EQ(::chmod(directory_.c_str(), 0700), 0);
  EXPECT_EXIT(
      {
        if (::setuid(unprivilegedUser) != 0) ::_exit(99);
        openResultTable(FileConnection());
      },
      testing::ExitedWithCode(9),
      reportPattern("Permission denied", 9, "permission to access file denied", tablePath()));
}

TEST_F(ResultTableDeathTest, DirectoryInPlaceOfTheTableFailsTheOpen) {
  ASSERT_EQ(::mkdir("emission_TF.dat", 0755), 0);
  EXPECT_EXIT(openResultTable(FileConnection()), testing::ExitedWithCode(30),
              reportPattern("Is a directory", 30, "open failure", tablePath()));
}

TEST_F(ResultTableDeathTest, RemovedWorkingDirectoryFailsTheOpen) {
  EXPECT_EXIT(
      {
        if (::mkdir("gone", 0755) != 0 || ::chdir("gone") != 0 || ::rmdir("../gone") != 0) {
          ::_exit(99);
        }
        openResultTable(FileConnection());
      },
      testing::ExitedWithCode(29),
      // Without a working directory the message shows the name as given.
      reportPattern("No such file or directory", 29, "file not found", "emission_TF.dat"));
}

TEST_F(ResultTableDeathTest, RefusedRecordWriteEndsTheRun) {
  ASSERT_EQ(::symlink("/dev/full", "emission_TF.dat"), 0);
  EXPECT_EXIT(
      {
        ResultTable table = openResultTable(FileConnection());
        writeTableHeader(table, 4.5);
      },
      testing::ExitedWithCode(38), reportPattern("No space left on device", 38, "error during write", tablePath()));
}

// The header and three rows, with writes limited to the first sizeLimit
// bytes of the file; beyond it a write fails instead of raising SIGXFSZ.
void writeTableWithSizeLimit(rlim_t sizeLimit, std::span<const double> values) {
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{sizeLimit, sizeLimit};
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(99);
  ResultTable table = openResultTable(FileConnection());
  writeTableHeader(table, 4.5);
  for (int row = 0; row < 3; ++row) writeTableRow(table, 1500, values);
}

// A record that reaches the file only in part (a full disk, here a file-size
// limit that takes the front of a record and refuses the rest) is cut off
// again: the file keeps exactly the whole records before it.
TEST_F(ResultTableDeathTest, RecordWrittenInPartIsCutOff) {
  const std::array<double, 2> values{1e9, 2.5e5};
  const std::string header = tableHeaderRecord(4.5) + "\r\n";
  const std::string row = tableRowRecord(1500, values) + "\r\n";
  struct Case {
    const char* what;
    std::string olderTable;
    rlim_t sizeLimit;
    std::string kept;
  };
  const std::vector<Case> cases{
      {"header torn", "", 50, ""},
      // The torn header has already overwritten the front of the older table.
      {"header torn over an older table", std::string(1000, 'x'), 50, ""},
      {"second row torn", "", header.size() + row.size() + 11, header + row},
      {"second row refused whole", "", header.size() + row.size(), header + row},
  };
  for (const Case& c : cases) {
    writeFile("emission_TF.dat", c.olderTable);
    // The limit holds for the captured report as well, which keeps only its
    // front; the failure code is the write's, not that of the cut.
    EXPECT_EXIT(writeTableWithSizeLimit(c.sizeLimit, values), testing::ExitedWithCode(38),
                "^emrun: " + std::string(std::strerror(EFBIG)) + "\r\nemrun: severe \\(38\\)")
        << c.what;
    EXPECT_EQ(readFile("emission_TF.dat"), c.kept) << c.what;
  }
}

TEST_F(ResultTableDeathTest, RefusedTruncationAfterTheHeaderEndsTheRun) {
  // The null device takes the header but cannot be truncated.
  ASSERT_EQ(::symlink("/dev/null", "emission_TF.dat"), 0);
  EXPECT_EXIT(
      {
        ResultTable table = openResultTable(FileConnection());
        writeTableHeader(table, 4.5);
      },
      testing::ExitedWithCode(38), reportPattern("Invalid argument", 38, "error during write", tablePath()));
}

TEST_F(ResultTableDeathTest, RefusedCloseEndsTheRun) {
  const int fd = ::open("emission_TF.dat", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  ASSERT_GE(fd, 0);
  EXPECT_EXIT(
      {
        // The descriptor is gone behind the connection's back, so closing fails.
        ::close(fd);
        closeResultTable(ResultTable(FileConnection(fd, tablePath(), false)));
      },
      testing::ExitedWithCode(28), reportPattern("Bad file descriptor", 28, "CLOSE error", tablePath()));
  ::close(fd);
}

}  // namespace
}  // namespace emission
