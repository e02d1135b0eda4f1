// Runs the built program in a temporary directory with a given standard
// input and captures what it writes.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace emission::e2e {

struct ProgramRun {
  std::string out;           // standard output (or both streams, when combined)
  std::string err;           // standard error (empty when combined)
  int exitStatus = -1;       // exit status, or -signal when killed by a signal
  long peakResidentKiB = 0;  // the most memory the program held resident
};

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
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);

// Variables set (or replaced) in the program's environment, on top of the
// test's own.
using EnvironmentSettings = std::vector<std::pair<std::string, std::string>>;

// The test's environment with the settings applied, as "NAME=value" texts.
std::vector<std::string> environmentWith(const EnvironmentSettings& settings);

// Null-terminated pointers to the texts, as execve takes its arguments and
// environment; the texts must outlive them.
std::vector<char*> execVector(std::vector<std::string>& texts);

// Runs program in directory with the given bytes on standard input and the
// given command-line arguments. With combineStreams, standard error goes to
// the same file as standard output, which shows the order in which the two
// were written.
ProgramRun runProgram(const std::string& directory, const std::string& input, bool combineStreams = false,
                      const std::string& program = EMISSION_TF_BINARY, const EnvironmentSettings& environment = {},
                      const std::vector<std::string>& arguments = {});

// A parameter file of the eight values, one per line.
std::string parameterFile(const std::string& Twlo, const std::string& Twhi, const std::string& NstepsTw,
                          const std::string& Ewlo, const std::string& Ewhi, const std::string& NstepsEw,
                          const std::string& Compare, const std::string& Af);

}  // namespace emission::e2e
