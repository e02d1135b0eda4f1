// The frame of a run: the parameter file, the checks, the warnings with
// their pauses, the final pause, stops, error reports and interrupts.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <thread>
#include <vector>

#include "run_program.h"

namespace emission::e2e {
namespace {

// Text of the final pause, which ends every run that reaches the end of its sweep; each prompt
// line ends in a bare newline, while the program's own lines end in a carriage return and a
// newline.
const std::string kFinal = " The code terminated.\r\nPress Enter to exit\n";
// Printed before the sweep when the field range reaches below 10 V/m; a pause follows, so a run
// with this warning reads one line of input before the final pause.
const std::string kFirstWarning =
    " \r\n"
    " Warning: for Ew < 10 V/m, the Murphy-Good \r\n"
    " formalism is skipped and jMG is evaluated \r\n"
    " by means of the Richardson-Schottky formula.\r\n"
    "Press Enter to continue\n"
    " \r\n";
// Only the run with comparison columns in RunFrame.SecondWarningOnlyWithComparisonColumns shows
// this, but RunFrame.BothWarningsInOrder shows that a tiny work function brings it without them
// too.
const std::string kSecondWarning =
    " Warning: the Schottky correction for some or all \r\n"
    " values of Ew you specified exceeds the work function. \r\n"
    " The Richardson-Schottky and Fowler-Nordheim formulas are \r\n"
    " obviously invalid and not evaluated for these values.\r\n"
    "Press Enter to continue\n"
    " \r\n";

// Without a parameter file the run stops before any output or pause, reports error 29 on standard
// error with the canonical path, and never creates the table.
TEST(RunFrame, MissingParameterFileIsError29) {
  TemporaryDirectory dir;
  const ProgramRun run = runProgram(dir.path(), "");
  EXPECT_EQ(run.exitStatus, 29);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "emrun: severe (29): file not found, unit 7, file " + canonicalPath(dir.path()) +
                         "/input_emission_TF.dat\r\n");
  EXPECT_FALSE(fileExists(dir.file("emission_TF.dat")));
}

// Each malformed file stops the run with its error number as the exit status and an empty standard
// output: a value with a unit letter (59), a step count of 2147483648, one more than the largest
// 32-bit signed value (64), seven values instead of eight or none at all (24), and three extra
// bytes before an otherwise readable file (59).
TEST(RunFrame, MalformedParameterFilesEndWithTheirErrorNumber) {
  struct Case {
    std::string file;
    int number;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"300.0K\n", 59, "list-directed I/O syntax error"},
      {"300\n300\n2147483648\n1e9\n1e9\n0\nF\n4.5\n", 64, "input conversion error"},
      {"300\n300\n0\n1e9\n1e9\n0\nF\n", 24, "end-of-file during read"},
      {"", 24, "end-of-file during read"},
      {"\xEF\xBB\xBF"
       "300\n300\n0\n1e9\n1e9\n0\nF\n4.5\n",
       59, "list-directed I/O syntax error"},
  };
  for (const Case& c : cases) {
    TemporaryDirectory dir;
    writeFile(dir.file("input_emission_TF.dat"), c.file);
    const ProgramRun run = runProgram(dir.path(), "");
    EXPECT_EQ(run.exitStatus, c.number) << c.file;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "emrun: severe (" + std::to_string(c.number) + "): " + c.text + ", unit 7, file " +
                           canonicalPath(dir.path()) + "/input_emission_TF.dat\r\n");
  }
}

// An old table is planted first and must survive byte for byte. Reversed temperatures fail with a
// step count of 2 or -1, but equal temperatures with -1 report the negative count instead.
// Reversed fields fail with 3 or -1. Each case exits with status 1 without a final pause.
TEST(RunFrame, InconsistentParametersStopWithoutTouchingTheTable) {
  struct Case {
    std::string file;
    std::string message;
  };
  const std::vector<Case> cases = {
      {parameterFile("500", "300", "2", "1e9", "1e9", "0", "F", "4.5"), "Twlo exceeds Twhi. The code terminated."},
      {parameterFile("500", "300", "-1", "1e9", "1e9", "0", "F", "4.5"), "Twlo exceeds Twhi. The code terminated."},
      {parameterFile("300", "300", "-1", "1e9", "1e9", "0", "F", "4.5"), "NstepsTw < 0. The code terminated."},
      {parameterFile("300", "300", "0", "2e9", "1e9", "3", "F", "4.5"), "Ewlo exceeds Ewhi. The code terminated."},
      {parameterFile("300", "300", "0", "2e9", "1e9", "-1", "F", "4.5"), "Ewlo exceeds Ewhi. The code terminated."},
  };
  for (const Case& c : cases) {
    TemporaryDirectory dir;
    writeFile(dir.file("input_emission_TF.dat"), c.file);
    writeFile(dir.file("emission_TF.dat"), "previous results\r\n");
    const ProgramRun run = runProgram(dir.path(), "\n");
    EXPECT_EQ(run.exitStatus, 1) << c.file;
    EXPECT_EQ(run.out, " " + c.message + "\r\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(tableIn(dir.path()), "previous results\r\n");
  }
}

// Reversed bounds with zero steps are accepted and give one point at the lower bounds, 2000 K and
// 1e9 V/m. The 117 skipped bytes are the 115-byte header and its line end, so only that single row
// is compared.
TEST(RunFrame, ReversedRangesWithoutStepsAreSinglePoints) {
  TemporaryDirectory dir;
  writeFile(dir.file("input_emission_TF.dat"), parameterFile("2000", "300", "0", "1e9", "5e8", "0", "F", "4.5"));
  const ProgramRun run = runProgram(dir.path(), "");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.out, kFinal);
  const std::string table = tableIn(dir.path());
  EXPECT_EQ(table.substr(117), "2000    1.000E+09    3.304E+04\r\n");
}

TEST(RunFrame, LowFieldWarningPausesThenRunsRichardsonSchottky) {
  TemporaryDirectory dir;
  writeFile(dir.file("input_emission_TF.dat"), parameterFile("2000", "2000", "0", "5", "5", "0", "F", "4.5"));
  // Two empty lines: one for the warning's pause and one for the final pause.
  const ProgramRun run = runProgram(dir.path(), "\n\n");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.out, kFirstWarning + kFinal);
  EXPECT_EQ(run.err, "");
}

TEST(RunFrame, SecondWarningOnlyWithComparisonColumns) {
  // The same sweep from 1e9 to 2e10 V/m; the second warning depends only on the comparison flag
  // here.
  for (const std::string compare : {"T", "F"}) {
    TemporaryDirectory dir;
    writeFile(dir.file("input_emission_TF.dat"),
              parameterFile("2000", "2000", "0", "1e9", "2e10", "4", compare, "4.5"));
    // Empty input is enough: each pause ends at end of input, as
    // RunFrame.UnattendedRunEndsAtEndOfInput shows.
    const ProgramRun run = runProgram(dir.path(), "");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, (compare == "T" ? kSecondWarning : "") + kFinal) << compare;
  }
}

TEST(RunFrame, BothWarningsInOrder) {
  TemporaryDirectory dir;
  // Ew of 5 V/m brings the first warning, and a work function of 1e-5 brings the second, even
  // though the comparison flag is F.
  writeFile(dir.file("input_emission_TF.dat"), parameterFile("2000", "2000", "0", "5", "5", "0", "F", "1e-5"));
  const ProgramRun run = runProgram(dir.path(), "");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.out, kFirstWarning + kSecondWarning + kFinal);
}

TEST(RunFrame, PauseHandsNonEmptyLinesToTheShell) {
  TemporaryDirectory dir;
  writeFile(dir.file("input_emission_TF.dat"), parameterFile("2000", "2000", "0", "5", "5", "0", "F", "4.5"));
  // The 1100 spaces put the touch command beyond the first 1024 bytes of the line.
  const std::string longLine = "echo A" + std::string(1100, ' ') + "; touch injected\n";
  // Trace: the first two lines run as commands and the warning pause prompts again after each
  // output. The empty line ends that pause. "exit 3" is handed to the shell at the final pause,
  // which prompts once more. The last empty line ends the run, whose status stays 0.
  const ProgramRun run = runProgram(dir.path(), "echo hello from the shell\n" + longLine + "\nexit 3\n\n");
  EXPECT_EQ(run.exitStatus, 0);
  const std::string prompt = "Press Enter to continue\n";
  EXPECT_EQ(run.out,
            " \r\n"
            " Warning: for Ew < 10 V/m, the Murphy-Good \r\n"
            " formalism is skipped and jMG is evaluated \r\n"
            " by means of the Richardson-Schottky formula.\r\n" +
                prompt + "hello from the shell\n" + prompt + "A\n" + prompt + " \r\n" +
                " The code terminated.\r\nPress Enter to exit\nPress Enter to exit\n");
  // Only the first 1024 bytes of a line are a command; the rest never runs.
  EXPECT_FALSE(fileExists(dir.file("injected")));
}

TEST(RunFrame, UnattendedRunEndsAtEndOfInput) {
  TemporaryDirectory dir;
  writeFile(dir.file("input_emission_TF.dat"), parameterFile("2000", "2000", "0", "5", "5", "0", "F", "4.5"));
  // After the one command, end of input ends the warning pause, and the run goes on to its final
  // pause and end.
  const ProgramRun run = runProgram(dir.path(), "echo once\n");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_NE(run.out.find("once\nPress Enter to continue\n \r\n The code terminated."), std::string::npos);
}

TEST(RunFrame, StandardStreamsInterleaveInTheOrderOfActions) {
  TemporaryDirectory dir;
  writeFile(dir.file("input_emission_TF.dat"), parameterFile("2000", "2000", "0", "5", "5", "0", "F", "4.5"));
  // A directory in place of the table makes the table's open fail with error 30 after the warning.
  // Combined streams show that the warning on standard output comes before the reports on standard
  // error.
  std::filesystem::create_directory(dir.file("emission_TF.dat"));
  const ProgramRun run = runProgram(dir.path(), "", true);
  EXPECT_EQ(run.exitStatus, 30);
  EXPECT_EQ(run.out, kFirstWarning + "emrun: Is a directory\r\nemrun: severe (30): open failure, unit 7, file " +
                         canonicalPath(dir.path()) + "/emission_TF.dat\r\n");
}

// Starts the program on a console that never answers, waits for the final
// pause, and interrupts it.
ProgramRun interruptAtPause(const TemporaryDirectory& dir, int signalNumber) {
  RunSetup setup;
  setup.in = Stream::silent;
  setup.whileRunning = [signalNumber](const RunningProgram& program) {
    // Polls every 10 ms for up to 6000 tries, about 60 seconds; the signal is sent even if the
    // prompt never appeared.
    for (int wait = 0; wait < 6000 && fileContents(program.outPath).find("Press Enter to exit") == std::string::npos;
         ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(program.pid, signalNumber);
  };
  // The setup's default time limit starts only after whileRunning returns.
  return runProgram(dir.path(), setup);
}

TEST(RunFrame, InterruptsEndTheRunWithTheirReport) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "ThreadSanitizer runs a signal's handler only once the thread leaves its blocking read, which a "
                  "console that never answers never ends";
#endif
  struct Case {
    int signalNumber;
    std::string event;
    int exitStatus;
  };
  // Each signal gives its own exit status and report name; SIGHUP and SIGTERM share one.
  const std::vector<Case> cases = {{SIGINT, "control-C", 130},
                                   {SIGQUIT, "control-BREAK", 1},
                                   {SIGHUP, "window-CLOSE", 2},
                                   {SIGTERM, "window-CLOSE", 2}};
  for (const Case& c : cases) {
    TemporaryDirectory dir;
    writeFile(dir.file("input_emission_TF.dat"), parameterFile("2000", "2000", "0", "1e9", "1e9", "0", "F", "4.5"));
    const ProgramRun run = interruptAtPause(dir, c.signalNumber);
    EXPECT_EQ(run.exitStatus, c.exitStatus) << c.event;
    EXPECT_EQ(run.out, kFinal);
    EXPECT_EQ(run.err, "emrun: error (200): program aborting due to " + c.event + " event\r\n");
    // The table is complete before the final pause: a 117-byte header with its line end plus one
    // 32-byte row.
    EXPECT_EQ(tableIn(dir.path()).size(), 117u + 32u);
  }
}

}  // namespace
}  // namespace emission::e2e
