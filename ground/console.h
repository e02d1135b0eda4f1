// The program's dialogue with the console: console statements, pauses,
// stops and the run-time error report. Every message of the program goes
// through these operations, so that the bytes, the line ends and the order
// of standard output and standard error are the same everywhere. Each of
// them first erases the status line (ground/status_line.h), if one is shown.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace emission {

// One item of a console statement: a text (every blank counts) or a double,
// which is written in a 24-character number field.
using ConsoleItem = std::variant<std::string_view, double>;

inline constexpr int consoleLineWidth = 80;
inline constexpr int consoleNumberWidth = 24;

// The bytes of one console statement, every line ended by CR LF.
std::string layoutConsoleStatement(const std::vector<ConsoleItem>& items);

// The 24-character number field of a console statement.
std::string consoleNumberField(double value);

enum class ConsoleStream { output, error };

// Writes text to standard output or standard error as it is: no layout, no
// leading blank, line ends as given.
void writeConsoleText(ConsoleStream stream, std::string_view text);

// Writes one console statement to standard output.
void consoleWrite(const std::vector<ConsoleItem>& items);

// Writes the prompt (ended by LF) and waits for an empty input line. A
// non-empty line is handed to the command interpreter, then the prompt is
// repeated. End of input or a read error counts as an empty line.
void pauseRun(std::string_view prompt);

// Ends the run after a failure the program detected in its own logic: the
// message (if any) on standard error, then exit status 1.
[[noreturn]] void stopRun(std::string_view message = {});

// Exit status of every stop: a stop reports a failure, so it is never 0.
inline constexpr int stopExitStatus = 1;

// Ends the run after a failed file operation: the operating system's text
// for systemError (when given), then "emrun: severe (N): <messageText>", then
// exit status N.
[[noreturn]] void reportFileError(int errorNumber, std::string_view messageText, std::optional<int> systemError);

// Ends the run after memory was refused, wherever that happened: the
// operating system's text for ENOMEM, then "emrun: severe (41): insufficient
// virtual memory", exit status 41.
[[noreturn]] void reportInsufficientMemory();

// Fills the "%d" (unit number) and "%s" (full path) placeholders of a file
// error message.
std::string fileErrorText(std::string_view pattern, std::string_view fullPath);

}  // namespace emission
