// A transient line on standard error that tells how far a long computation
// has come. It belongs on a terminal only: it is rewritten in place, and it
// is erased before any other console output and before the process ends, so
// that what remains on the screen is the program's dialogue alone.
#pragma once

#include <cstddef>
#include <string_view>

namespace emission {

// Longest status line: one column short of the console width, so that the
// line never wraps and a carriage return always reaches its start.
inline constexpr std::size_t longestStatusLine = 79;

// Whether standard error is a terminal, the only place for a status line.
bool standardErrorIsTerminal();

// Replaces the status line on standard error by text, cut to the longest
// status line and to one column less than the terminal is wide. The cursor
// stays behind the text.
void showStatusLine(std::string_view text);

// Blanks the status line, if one is shown, and puts the cursor back at the
// start of its line. Uses only write(2) and lock-free atomics, so a signal
// handler may call it.
void eraseStatusLine();

}  // namespace emission
