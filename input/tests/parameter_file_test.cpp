// Opening and reading the real file "input_emission_TF.dat" of the working
// directory, and the run-time error report when that fails.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <variant>

#include "input/byte_source.h"
#include "input/parameter_file.h"
#include "input/parameter_parser.h"
#include "tests/support/test_support.h"

namespace emission {
namespace {

// Unprivileged user and group for the permission cases when the tests run
// as root, who may open any file.
constexpr uid_t unprivilegedUser = 65534;
constexpr gid_t unprivilegedGroup = 65534;

// A fresh directory that the test works in; removed afterwards.
class WorkingDirectory {
 public:
  WorkingDirectory() {
    char pattern[] = "/tmp/emission_input_XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (made == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = made;
    ::chmod(path_.c_str(), 0755);
  }
  ~WorkingDirectory() { std::system(("rm -rf '" + path_ + "'").c_str()); }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

  const std::string& path() const { return path_; }
  std::string parameterFile() const { return path_ + "/input_emission_TF.dat"; }
  void writeParameterFile(const std::string& contents) const {
    std::ofstream(parameterFile(), std::ios::binary) << contents;
  }

 private:
  std::string path_;
};

// Changes into a directory for the lifetime of the object.
class InsideDirectory {
 public:
  explicit InsideDirectory(const std::string& path) : previous_(::get_current_dir_name()) {
    if (::chdir(path.c_str()) != 0) throw std::runtime_error("chdir failed");
  }
  ~InsideDirectory() {
    if (::chdir(previous_) != 0) std::abort();
    std::free(previous_);
  }
  InsideDirectory(const InsideDirectory&) = delete;
  InsideDirectory& operator=(const InsideDirectory&) = delete;

 private:
  char* previous_;
};

// The text matches itself exactly in a POSIX extended regular expression.
std::string literally(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    if (std::strchr(".[]()*+?{}|^$\\", c) != nullptr) escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// In a death test's child: run the reader in `directory`, as an unprivileged
// user when asked (and possible).
void readInside(const std::string& directory, bool unprivileged = false) {
  if (::chdir(directory.c_str()) != 0) std::_Exit(100);
  if (unprivileged && ::geteuid() == 0) {
    if (::setgid(unprivilegedGroup) != 0 || ::setuid(unprivilegedUser) != 0) std::_Exit(101);
  }
  const ParameterFileRead read = readRunParameters();
  std::_Exit(read.params.Af == 4.5 && read.connection.isOpen() ? 0 : 102);
}

const std::string validFile = "300\n3000\n10\n1e7\n1e10\n5\nT\n4.5\n";

TEST(ParameterFile, ReadsTheFileAndKeepsItOpen) {
  const WorkingDirectory directory;
  directory.writeParameterFile(validFile);
  const InsideDirectory inside(directory.path());

  const ParameterFileRead read = readRunParameters();
  EXPECT_EQ(read.params.Twlo, 300.0);
  EXPECT_EQ(read.params.NstepsEw, 5);
  EXPECT_EQ(read.params.Compare, -1);
  EXPECT_EQ(read.params.Af, 4.5);
  ASSERT_TRUE(read.connection.isOpen());
  EXPECT_EQ(read.connection.fullPath(), directory.parameterFile());
  EXPECT_FALSE(read.connection.readOnly());
  EXPECT_NE(::fcntl(read.connection.fd(), F_GETFD) & FD_CLOEXEC, 0);
  // Reading never changes the file.
  EXPECT_EQ(testing_support::fileContents(directory.parameterFile()), validFile);
}

TEST(ParameterFileDeathTest, MissingFileIsError29WithoutSystemText) {
  const WorkingDirectory directory;
  EXPECT_EXIT(
      readInside(directory.path()), testing::ExitedWithCode(29),
      "^" + literally("emrun: severe (29): file not found, unit 7, file " + directory.parameterFile() + "\r\n") + "$");
}

TEST(ParameterFileDeathTest, DirectoryInPlaceOfTheFileIsOpenFailure30) {
  const WorkingDirectory directory;
  ASSERT_EQ(::mkdir(directory.parameterFile().c_str(), 0755), 0);
  EXPECT_EXIT(
      readInside(directory.path()), testing::ExitedWithCode(30),
      "^" +
          literally("emrun: " + std::string(std::strerror(EISDIR)) +
                    "\r\nemrun: severe (30): open failure, unit 7, file " + directory.parameterFile() + "\r\n") +
          "$");
}

TEST(ParameterFileDeathTest, UnreadableFileIsError9) {
  const WorkingDirectory directory;
  directory.writeParameterFile(validFile);
  ASSERT_EQ(::chmod(directory.parameterFile().c_str(), 0), 0);
  EXPECT_EXIT(readInside(directory.path(), true), testing::ExitedWithCode(9),
              "^" +
                  literally("emrun: severe (9): permission to access file denied, unit 7, file " +
                            directory.parameterFile() + "\r\n") +
                  "$");
}

TEST(ParameterFileDeathTest, ReadOnlyFileIsReadNormally) {
  const WorkingDirectory directory;
  directory.writeParameterFile(validFile);
  ASSERT_EQ(::chmod(directory.parameterFile().c_str(), 0444), 0);
  EXPECT_EXIT(readInside(directory.path(), true), testing::ExitedWithCode(0), "^$");
}

TEST(ParameterFileDeathTest, NotationErrorsEndTheRunWithTheirNumber) {
  const WorkingDirectory directory;
  directory.writeParameterFile("");
  EXPECT_EXIT(
      readInside(directory.path()), testing::ExitedWithCode(24),
      "^" +
          literally("emrun: severe (24): end-of-file during read, unit 7, file " + directory.parameterFile() + "\r\n") +
          "$");
  directory.writeParameterFile("1\n2\n3\n4\n5\n6\n7\n8!\n");
  EXPECT_EXIT(readInside(directory.path()), testing::ExitedWithCode(59),
              "^" +
                  literally("emrun: severe (59): list-directed I/O syntax error, unit 7, file " +
                            directory.parameterFile() + "\r\n") +
                  "$");
  directory.writeParameterFile("1\n2\n3.5e999\n");
  EXPECT_EXIT(
      readInside(directory.path()), testing::ExitedWithCode(64),
      "^" +
          literally("emrun: severe (64): input conversion error, unit 7, file " + directory.parameterFile() + "\r\n") +
          "$");
}

// In a death test's child: a writer sends `sent` into the named pipe that is
// the parameter file and closes it, then the reader runs. An alarm ends a
// reader that waits for the pipe's end in vain.
void readFromPipe(const std::string& directory, const std::string& sent) {
  constexpr unsigned patienceSeconds = 20;
  ::alarm(patienceSeconds);
  if (::fork() == 0) {
    const int fd = ::open((directory + "/input_emission_TF.dat").c_str(), O_WRONLY);
    const bool whole = fd >= 0 && ::write(fd, sent.data(), sent.size()) == static_cast<ssize_t>(sent.size());
    std::_Exit(whole ? 0 : 1);
  }
  readInside(directory);
}

TEST(ParameterFileDeathTest, NamedPipeReachesItsEnd) {
  const WorkingDirectory directory;
  ASSERT_EQ(::mkfifo(directory.parameterFile().c_str(), 0644), 0);
  // The reader holds no writer of its own, so the end behind the seventh
  // value comes as soon as the writer closes the pipe.
  EXPECT_EXIT(
      readFromPipe(directory.path(), "300\n3000\n10\n1e7\n1e10\n5\nT\n"), testing::ExitedWithCode(24),
      "^" +
          literally("emrun: severe (24): end-of-file during read, unit 7, file " + directory.parameterFile() + "\r\n") +
          "$");
  EXPECT_EXIT(readFromPipe(directory.path(), validFile), testing::ExitedWithCode(0), "^$");
}

TEST(ParameterFile, FailedReadOfTheOperatingSystemIsError39) {
  // A directory opens for reading, but reading it fails.
  const WorkingDirectory directory;
  const int fd = ::open(directory.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  FileByteSource source(fd);
  const ParseOutcome outcome = parseRunParameters(source);
  ::close(fd);
  ASSERT_TRUE(std::holds_alternative<ReadError>(outcome));
  EXPECT_EQ(std::get<ReadError>(outcome), (ReadError{ParameterFileError::readFailure, EISDIR}));
}

}  // namespace
}  // namespace emission
