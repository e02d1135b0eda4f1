#include "ground/console.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "ground/descriptor_write.h"
#include "ground/file_connection.h"
#include "ground/status_line.h"

namespace emission {
namespace {

constexpr std::string_view consoleLineEnd = "\r\n";
constexpr int insufficientMemoryErrorNumber = 41;
// A pause hands at most this many bytes of an input line to the interpreter.
constexpr std::size_t longestPauseCommand = 1024;

enum class ItemKind { none, text, number };

// Lays out the items of one statement into lines of at most 80 characters.
class StatementLayout {
 public:
  void placeText(std::string_view text) {
    while (true) {
      const int roomBefore = room();
      if (line_.empty()) line_ += ' ';
      if (previous_ == ItemKind::number && room() >= 1) line_ += ' ';
      const int length = static_cast<int>(text.size());
      const bool lineHasEarlierItem = previous_ != ItemKind::none;
      if (length > roomBefore && lineHasEarlierItem) {
        endLine();  // a separating blank written above stays at the end
        continue;
      }
      if (length <= room()) {
        line_ += text;
        previous_ = ItemKind::text;
        return;
      }
      const auto head = static_cast<std::size_t>(room());
      line_ += text.substr(0, head);
      endLine();
      text.remove_prefix(head);
    }
  }

  void placeNumber(double value) {
    if (room() < consoleNumberWidth) endLine();
    line_ += consoleNumberField(value);
    previous_ = ItemKind::number;
  }

  std::string finish() {
    if (line_.empty()) line_ += ' ';
    endLine();
    return std::move(bytes_);
  }

 private:
  int room() const { return consoleLineWidth - static_cast<int>(line_.size()); }

  void endLine() {
    bytes_ += line_;
    bytes_ += consoleLineEnd;
    line_.clear();
    previous_ = ItemKind::none;
  }

  std::string bytes_;
  std::string line_;
  ItemKind previous_ = ItemKind::none;
};

// Reads one line from standard input byte by byte, so that nothing beyond
// the line is taken from a stream that a handed-over command may read next.
// Returns nothing at end of input or on a read error.
std::optional<std::string> readConsoleLine() {
  std::string line;
  bool gotAnything = false;
  while (true) {
    char byte = 0;
    const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (!gotAnything) return std::nullopt;
      return line;
    }
    gotAnything = true;
    if (byte == '\n') {
      line += byte;
      return line;
    }
    if (line.size() < longestPauseCommand) line += byte;
  }
}

// Every console write goes through here: a status line on the terminal is
// erased first, so that it never mixes with the dialogue.
void writeConsole(int fd, std::string_view bytes) {
  eraseStatusLine();
  writeAll(fd, bytes);
}

void runCommandInterpreter(std::string command) {
  // The line end is not part of the command.
  while (!command.empty() && (command.back() == '\n' || command.back() == '\r')) command.pop_back();
  const pid_t child = ::fork();
  if (child < 0) return;
  if (child == 0) {
    // The command gets the default handling of the signals that the run ignores.
    std::signal(SIGPIPE, SIG_DFL);
    std::signal(SIGXFSZ, SIG_DFL);
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

std::string layoutConsoleStatement(const std::vector<ConsoleItem>& items) {
  StatementLayout layout;
  for (const ConsoleItem& item : items) {
    if (const auto* text = std::get_if<std::string_view>(&item)) {
      layout.placeText(*text);
    } else {
      layout.placeNumber(std::get<double>(item));
    }
  }
  return layout.finish();
}

void writeConsoleText(ConsoleStream stream, std::string_view text) {
  writeConsole(stream == ConsoleStream::output ? STDOUT_FILENO : STDERR_FILENO, text);
}

void consoleWrite(const std::vector<ConsoleItem>& items) { writeConsole(STDOUT_FILENO, layoutConsoleStatement(items)); }

void pauseRun(std::string_view prompt) {
  std::string promptLine(prompt);
  promptLine += '\n';
  while (true) {
    writeConsole(STDOUT_FILENO, promptLine);
    const std::optional<std::string> line = readConsoleLine();
    // End of input or an unreadable console counts as Enter, so that an
    // unattended run never waits forever.
    if (!line || line->empty() || line->front() == '\r' || line->front() == '\n') return;
    runCommandInterpreter(*line);
  }
}

void stopRun(std::string_view message) {
  if (!message.empty()) {
    std::string line(message);
    line += consoleLineEnd;
    writeConsole(STDERR_FILENO, line);
  }
  // Every record has already been handed to the operating system, so ending
  // the process closes the files with everything written to them.
  ::_exit(stopExitStatus);
}

void reportFileError(int errorNumber, std::string_view messageText, std::optional<int> systemError) {
  std::string report;
  if (systemError) {
    report += "emrun: ";
    report += std::strerror(*systemError);
    report += consoleLineEnd;
  }
  report += "emrun: severe (";
  report += std::to_string(errorNumber);
  report += "): ";
  report += messageText;
  report += consoleLineEnd;
  writeConsole(STDERR_FILENO, report);
  ::_exit(errorNumber);
}

void reportInsufficientMemory() {
  reportFileError(insufficientMemoryErrorNumber, "insufficient virtual memory", ENOMEM);
}

std::string fileErrorText(std::string_view pattern, std::string_view fullPath) {
  std::string text;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 'd') {
      text += std::to_string(sharedUnitNumber);
      ++i;
    } else if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
      text += fullPath;
      ++i;
    } else {
      text += pattern[i];
    }
  }
  return text;
}

}  // namespace emission
