/*
 * Hands out bytes on request: the text source copies and then drops the front of its remaining
 * view, while the file source reads its descriptor directly.
 */
#include "input/byte_source.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace emission {

ChunkRead TextByteSource::readSome(std::span<char> into) {
  const std::size_t count = std::min(into.size(), text_.size());
  std::copy_n(text_.data(), count, into.data());
  text_.remove_prefix(count);
  return {count, std::nullopt};
}

ChunkRead FileByteSource::readSome(std::span<char> into) {
  for (;;) {
    const ssize_t count = ::read(fd_, into.data(), into.size());
    if (count >= 0) return {static_cast<std::size_t>(count), std::nullopt};
    // A read interrupted by a signal is retried; any other error is returned with its code.
    if (errno != EINTR) return {0, errno};
  }
}

}  // namespace emission
