// The progress line of a long sweep on a terminal: it appears, it is gone
// from the screen before the dialogue goes on and when the run ends, and
// the table is the one written without a terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include "run_program.h"

namespace emission::e2e {
namespace {

// The tests' setting shows progress from the first point on, so that no
// speed of the sweep decides whether the line appears.
const EnvironmentSettings kImmediateProgress = {{"EMISSION_TF_INTERNAL_PROGRESS_DELAY", "0"},
                                                {"EMISSION_TF_THREADS", "1"}};
// 1001 fields at one temperature. The work function lies between the two
// Schottky lowerings of the last field, 1e10 V/m, so the warning of Emission
// comes once, at the end, in the middle of the progress.
const std::string kSweepWithWarning = parameterFile("300", "300", "0", "1e9", "1e10", "1000", "T", "3.7946873025");
// 100000001 temperatures at one field: minutes of work, so the interrupt
// that follows the first progress line always finds the sweep running.
const std::string kEndlessSweep = parameterFile("300", "3000", "100000000", "1e9", "1e9", "0", "F", "4.5");
const std::string kProgressMark = "Sweep: ";

struct TerminalRun {
  std::string transcript;  // everything the terminal received
  int exitStatus = -1;
};

// Runs the program in directory with standard output and standard error on
// a pseudo-terminal of 80 columns and standard input at its end, on one
// thread, progress shown from the first point on. With
// interruptAfterProgress, sends SIGINT once progress shows.
TerminalRun runOnTerminal(const std::string& directory, bool interruptAfterProgress) {
  std::vector<std::string> environment = environmentWith(kImmediateProgress);
  std::vector<char*> envp = execVector(environment);
  std::vector<std::string> arguments = {EMISSION_TF_BINARY};
  std::vector<char*> argv = execVector(arguments);
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;
  int terminal = -1;
  const pid_t child = ::forkpty(&terminal, nullptr, nullptr, &size);
  if (child < 0) return {};
  if (child == 0) {
    const int nothing = ::open("/dev/null", O_RDONLY);
    if (nothing < 0 || ::dup2(nothing, STDIN_FILENO) < 0 || ::chdir(directory.c_str()) != 0) ::_exit(250);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(251);
  }
  TerminalRun run;
  bool interrupted = false;
  char buffer[4096];
  while (true) {
    const ssize_t got = ::read(terminal, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // EIO once the program has closed the terminal
    run.transcript.append(buffer, static_cast<std::size_t>(got));
    if (interruptAfterProgress && !interrupted && run.transcript.find(kProgressMark) != std::string::npos) {
      ::kill(child, SIGINT);
      interrupted = true;
    }
  }
  ::close(terminal);
  int status = 0;
  ::waitpid(child, &status, 0);
  run.exitStatus = exitStatusOf(status);
  return run;
}

// The lines that a terminal shows after receiving bytes, trailing blanks
// dropped: a carriage return goes back to the start of the line, a line
// feed starts the next line (as the terminal's output mapping makes it),
// every other byte takes the next cell.
std::vector<std::string> screenOf(const std::string& bytes) {
  std::vector<std::string> lines(1);
  std::size_t column = 0;
  for (const char byte : bytes) {
    if (byte == '\r') {
      column = 0;
    } else if (byte == '\n') {
      lines.emplace_back();
      column = 0;
    } else {
      std::string& line = lines.back();
      if (line.size() <= column) line.resize(column + 1, ' ');
      line[column++] = byte;
    }
  }
  for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
  return lines;
}

TEST(ProgressOnTerminal, ShowsProgressThenLeavesTheDialogueAndTheTableOfARunWithoutTerminal) {
  TemporaryDirectory onTerminal, withoutTerminal;
  writeFile(onTerminal.file("input_emission_TF.dat"), kSweepWithWarning);
  writeFile(withoutTerminal.file("input_emission_TF.dat"), kSweepWithWarning);
  const TerminalRun terminalRun = runOnTerminal(onTerminal.path(), false);
  const ProgramRun plainRun = runProgram(withoutTerminal.path(), "", true, EMISSION_TF_BINARY, kImmediateProgress);

  EXPECT_EQ(terminalRun.exitStatus, 0);
  EXPECT_NE(terminalRun.transcript.find(kProgressMark), std::string::npos) << terminalRun.transcript;
  EXPECT_NE(terminalRun.transcript.find(" of 1001 points ("), std::string::npos);
  EXPECT_NE(terminalRun.transcript.find(" elapsed, about "), std::string::npos);
  // Without a terminal: the dialogue alone, no trace of progress.
  EXPECT_EQ(plainRun.exitStatus, 0);
  EXPECT_EQ(plainRun.out.find(kProgressMark), std::string::npos);
  EXPECT_NE(plainRun.out.find(" Warning from subroutine Emission"), std::string::npos);
  EXPECT_EQ(screenOf(terminalRun.transcript), screenOf(plainRun.out));
  EXPECT_EQ(tableIn(onTerminal.path()), tableIn(withoutTerminal.path()));
}

TEST(ProgressOnTerminal, InterruptErasesTheProgressLineBeforeItsReport) {
  TemporaryDirectory dir;
  writeFile(dir.file("input_emission_TF.dat"), kEndlessSweep);
  const TerminalRun run = runOnTerminal(dir.path(), true);
  EXPECT_EQ(run.exitStatus, 130);
  EXPECT_NE(run.transcript.find(kProgressMark), std::string::npos);
  const std::vector<std::string> expected = {"emrun: error (200): program aborting due to control-C event", ""};
  EXPECT_EQ(screenOf(run.transcript), expected) << run.transcript;
}

}  // namespace
}  // namespace emission::e2e
