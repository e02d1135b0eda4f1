// The command line: --help, -h and --version answer on standard output,
// anything else is refused on standard error; none of them reads the
// parameter file, touches the table or waits at a pause.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"

namespace emission::e2e {
namespace {

const std::string kPreviousTable = "previous results\r\n";
// A pause would hand this line to the shell.
const std::string kPauseCommand = "touch paused\n";

// Runs the program with the arguments beside a table of earlier results and
// a parameter file that would stop the run at once if it were read.
struct ArgumentRun {
  ProgramRun run;
  bool tableUntouched;
  bool paused;
};

ArgumentRun runWithArguments(const std::vector<std::string>& arguments) {
  TemporaryDirectory dir;
  writeFile(dir.file(kTableFileName), kPreviousTable);
  RunSetup setup;
  setup.input = kPauseCommand;
  setup.arguments = arguments;
  ArgumentRun result;
  result.run = runWithParameters(dir.path(), parameterFile("500", "300", "2", "1e9", "1e9", "0", "F", "4.5"), setup);
  result.tableUntouched = tableIn(dir.path()) == kPreviousTable;
  result.paused = fileExists(dir.file("paused"));
  return result;
}

TEST(CommandLine, HelpDescribesTheFilesTheEnvironmentAndTheReadme) {
  const ArgumentRun help = runWithArguments({"--help"});
  EXPECT_EQ(help.run.exitStatus, 0);
  EXPECT_EQ(help.run.err, "");
  EXPECT_TRUE(help.tableUntouched);
  EXPECT_FALSE(help.paused);
  const std::string& usage = help.run.out;
  EXPECT_EQ(usage.rfind("Usage: emission_TF", 0), 0u) << usage;
  for (const char* mention : {"input_emission_TF.dat", "emission_TF.dat", "--version", "EMISSION_TF_THREADS",
                              "EMISSION_TF_CONFIRM", "README.md"}) {
    EXPECT_NE(usage.find(mention), std::string::npos) << mention;
  }
  // Plain lines that fit a console of 80 columns.
  std::istringstream lines(usage);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 79u) << line;
    EXPECT_EQ(line.find('\r'), std::string::npos) << line;
  }
  EXPECT_EQ(runWithArguments({"-h"}).run.out, usage);
}

TEST(CommandLine, VersionIsTheProjectVersion) {
  const ArgumentRun version = runWithArguments({"--version"});
  EXPECT_EQ(version.run.exitStatus, 0);
  EXPECT_EQ(version.run.out, std::string("emission_TF ") + EMISSION_TF_VERSION + "\n");
  EXPECT_EQ(version.run.err, "");
  EXPECT_TRUE(version.tableUntouched);
  EXPECT_FALSE(version.paused);
}

TEST(CommandLine, AnythingElseIsRefusedWithExitStatus2) {
  struct Case {
    std::vector<std::string> arguments;
    std::string complaint;
  };
  const std::vector<Case> cases = {
      {{"--hlep"}, "unknown argument '--hlep'"},
      {{"input_emission_TF.dat"}, "unknown argument 'input_emission_TF.dat'"},
      {{"-"}, "unknown argument '-'"},
      {{""}, "unknown argument ''"},
      {{"--help=all"}, "unknown argument '--help=all'"},
      {{"--help", "--version"}, "unexpected argument '--version'"},
      {{"--version", "extra"}, "unexpected argument 'extra'"},
  };
  for (const Case& c : cases) {
    const ArgumentRun refused = runWithArguments(c.arguments);
    EXPECT_EQ(refused.run.exitStatus, 2) << c.complaint;
    EXPECT_EQ(refused.run.out, "");
    EXPECT_EQ(refused.run.err, "emission_TF: " + c.complaint + "\nTry 'emission_TF --help' for more information.\n");
    EXPECT_TRUE(refused.tableUntouched) << c.complaint;
    EXPECT_FALSE(refused.paused) << c.complaint;
  }
}

// Without arguments the parameter file is read as always: this one stops.
TEST(CommandLine, NoArgumentsRunAsAlways) {
  const ArgumentRun plain = runWithArguments({});
  EXPECT_EQ(plain.run.exitStatus, 1);
  EXPECT_EQ(plain.run.out, " Twlo exceeds Twhi. The code terminated.\r\n");
}

}  // namespace
}  // namespace emission::e2e
