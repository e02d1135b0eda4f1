// Raw writes to a file descriptor, shared by the console, the status line
// and the result table.
#pragma once

#include <string_view>

namespace emission {

// Writes raw bytes to a file descriptor, retrying after partial writes and
// interrupts. Returns false when the operating system refuses the write.
// Uses only write(2), so a signal handler may call it.
bool writeAll(int fd, std::string_view bytes);

}  // namespace emission
