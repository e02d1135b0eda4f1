// Helpers shared by the tests of every folder: exact comparison of doubles,
// capture of what the console writes, and the contents of a file.
#pragma once

#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace emission::testing_support {

inline std::uint64_t bitsOf(double x) { return std::bit_cast<std::uint64_t>(x); }

// The same double, sign of zero and NaN payload included.
inline bool sameBits(double x, double y) { return bitsOf(x) == bitsOf(y); }

// The same double, where any NaN stands for any other (the sign and payload
// of a NaN are not part of a result).
inline bool sameValueBits(double x, double y) { return sameBits(x, y) || (std::isnan(x) && std::isnan(y)); }

// What action writes to the file descriptor fd. Console statements are
// written with write(2), past any stdio buffer, so the capture swaps the
// descriptor itself.
inline std::string captureDescriptor(int fd, const std::function<void()>& action) {
  std::FILE* sink = std::tmpfile();
  if (sink == nullptr) return "<no temporary file for the capture>";
  const int saved = ::dup(fd);
  ::dup2(::fileno(sink), fd);
  action();
  ::dup2(saved, fd);
  ::close(saved);
  std::string captured;
  std::rewind(sink);
  char buffer[512];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, sink)) > 0) captured.append(buffer, n);
  std::fclose(sink);
  return captured;
}

// What action writes to standard output.
inline std::string captureStdout(const std::function<void()>& action) {
  return captureDescriptor(STDOUT_FILENO, action);
}

// What action writes to standard error.
inline std::string captureStderr(const std::function<void()>& action) {
  return captureDescriptor(STDERR_FILENO, action);
}

// The bytes of a file; empty when it cannot be read.
inline std::string fileContents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace emission::testing_support
