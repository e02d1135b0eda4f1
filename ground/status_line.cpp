#include "ground/status_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <string_view>

#include "ground/descriptor_write.h"

namespace emission {
namespace {

// Columns of the status line now on the screen; 0 when none is shown. A
// signal handler reads it, so it is a lock-free atomic, constant-initialised.
std::atomic<std::size_t>& shownColumns() {
  static std::atomic<std::size_t> columns{0};
  static_assert(std::atomic<std::size_t>::is_always_lock_free);
  return columns;
}

// Room for a carriage return, a whole status line and another carriage return.
using StatusBytes = std::array<char, longestStatusLine + 2>;

// Usable width on the terminal: one column less than it is wide, so that
// nothing wraps even on a narrow window.
std::size_t terminalRoom() {
  winsize size{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col < 2) return longestStatusLine;
  return std::min<std::size_t>(longestStatusLine, size.ws_col - 1u);
}

}  // namespace

bool standardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

void showStatusLine(std::string_view text) {
  const std::size_t length = std::min(text.size(), terminalRoom());
  // Blanks over whatever of a longer earlier line would still show.
  const std::size_t width = std::max(length, shownColumns().load());
  StatusBytes bytes;
  bytes[0] = '\r';
  std::copy_n(text.data(), length, bytes.begin() + 1);
  std::fill(bytes.begin() + 1 + static_cast<std::ptrdiff_t>(length),
            bytes.begin() + 1 + static_cast<std::ptrdiff_t>(width), ' ');
  // Recorded before the write, so that an interrupt in the middle of it
  // still erases whatever reached the screen.
  shownColumns().store(width);
  writeAll(STDERR_FILENO, std::string_view(bytes.data(), 1 + width));
}

void eraseStatusLine() {
  const std::size_t width = shownColumns().exchange(0);
  if (width == 0) return;
  StatusBytes bytes;
  bytes[0] = '\r';
  std::fill_n(bytes.begin() + 1, width, ' ');
  bytes[1 + width] = '\r';
  writeAll(STDERR_FILENO, std::string_view(bytes.data(), width + 2));
}

}  // namespace emission
