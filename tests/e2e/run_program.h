// Runs the built program in a temporary directory with a given standard
// input and captures what it writes; the one place where the tests start
// the program as a child process.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_support.h"

namespace emission::e2e {

using testing_support::fileContents;

// Whether the program, built like the tests, runs under a sanitizer, whose
// shadow memory needs far more address space and resident memory than the
// program itself.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool programSanitized = true;
#else
inline constexpr bool programSanitized = false;
#endif

inline const std::string kParameterFileName = "input_emission_TF.dat";
inline const std::string kTableFileName = "emission_TF.dat";

struct ProgramRun {
  std::string out;           // standard output (or both streams, when combined); empty unless captured
  std::string err;           // standard error; empty unless captured apart from standard output
  int exitStatus = -1;       // exit status, or -signal when killed by a signal
  long peakResidentKiB = 0;  // the most memory the program held resident
  bool timedOut = false;     // the program outlasted its time limit and was killed
};

// The exit status of a child as waitpid reports it, or -signal when a signal
// ended it.
int exitStatusOf(int waitStatus);

class TemporaryDirectory {
 public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void writeFile(const std::string& path, const std::string& bytes);
bool fileExists(const std::string& path);

// The path with every symbolic link resolved, as the program names its files
// in error reports.
std::string canonicalPath(const std::string& path);

// Variables set (or replaced) in the program's environment, on top of the
// test's own.
using EnvironmentSettings = std::vector<std::pair<std::string, std::string>>;

// The test's environment with the settings applied, as "NAME=value" texts.
std::vector<std::string> environmentWith(const EnvironmentSettings& settings);

// Null-terminated pointers to the texts, as execve takes its arguments and
// environment; the texts must outlive them.
std::vector<char*> execVector(std::vector<std::string>& texts);

// How one standard stream of the program is connected.
enum class Stream {
  given,       // standard input: the given bytes; output: captured
  nullDevice,  // /dev/null
  closed,      // not open when the program starts
  silent,      // standard input only: a pipe that stays open and empty, a console that never answers
  // Standard output only: a pipe already full when the program starts, so
  // that its first console write waits until whileRunning has returned;
  // then the pipe is read to its end and captured like a given stream.
  stalled,
};

// The program while it runs, as the test sees it.
struct RunningProgram {
  pid_t pid;
  std::string outPath;  // the file that captures its standard output
};

struct RunSetup {
  std::string input;  // the bytes on a given standard input
  std::string program = EMISSION_TF_BINARY;
  std::vector<std::string> arguments;
  EnvironmentSettings environment;
  // Standard error goes to the same file as standard output, which shows the
  // order in which the two were written.
  bool combineStreams = false;
  Stream in = Stream::given;
  Stream out = Stream::given;
  Stream err = Stream::given;
  // Largest file the program may write (RLIMIT_FSIZE); beyond it writes fail.
  rlim_t fileSizeLimit = RLIM_INFINITY;
  // Largest address space the program may take (RLIMIT_AS), in bytes.
  rlim_t addressSpaceLimit = RLIM_INFINITY;
  // Runs in the test while the program runs, e.g. to feed a named pipe or to
  // interrupt the program.
  std::function<void(const RunningProgram&)> whileRunning;
  // After whileRunning, the program is killed when it runs longer than this,
  // so that a program that hangs fails its test instead of stalling the suite.
  std::optional<std::chrono::seconds> timeLimit = std::chrono::seconds(60);
};

// Runs the program of the setup in directory.
ProgramRun runProgram(const std::string& directory, const RunSetup& setup);

// Runs program in directory with the given bytes on standard input and the
// given command-line arguments, without a time limit.
ProgramRun runProgram(const std::string& directory, const std::string& input, bool combineStreams = false,
                      const std::string& program = EMISSION_TF_BINARY, const EnvironmentSettings& environment = {},
                      const std::vector<std::string>& arguments = {});

// A parameter file of the eight values, one per line.
std::string parameterFile(const std::string& Twlo, const std::string& Twhi, const std::string& NstepsTw,
                          const std::string& Ewlo, const std::string& Ewhi, const std::string& NstepsEw,
                          const std::string& Compare, const std::string& Af);

// The table the program left in directory, or noTable where there is none.
std::string tableIn(const std::string& directory, const std::string& noTable = "");

// Writes the parameter file into directory and runs the program there.
ProgramRun runWithParameters(const std::string& directory, const std::string& parameters, const RunSetup& setup = {});

struct TableRun {
  ProgramRun run;
  std::string table;  // the table written, or the given noTable
};

// Runs the program in a fresh directory that holds only the parameter file,
// and reads the table it leaves.
TableRun runOnParameters(const std::string& parameters, const RunSetup& setup = {}, const std::string& noTable = "");

}  // namespace emission::e2e
