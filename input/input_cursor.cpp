/*
 * Keeps a buffer of bytes pulled from the source in 4096-byte chunks, with a position into it.
 * Both peek and advance go through ensureAvailable, which reads until enough bytes lie past the
 * position or the source is exhausted. A failed read records its code and marks the source
 * exhausted, so every later peek gives endOfInput.
 */
#include "input/input_cursor.h"

#include <array>

namespace emission {

namespace {
constexpr std::size_t chunkSize = 4096;
}

bool InputCursor::ensureAvailable(std::size_t count) {
  while (buffer_.size() - position_ < count) {
    if (exhausted_) return false;
    // Drop what has been consumed before the buffer grows.
    if (position_ > 0) {
      buffer_.erase(0, position_);
      position_ = 0;
    }
    std::array<char, chunkSize> chunk;
    const ChunkRead got = source_.readSome(chunk);
    if (got.systemError) {
      failure_ = got.systemError;
      exhausted_ = true;
    } else if (got.size == 0) {
      exhausted_ = true;
    } else {
      buffer_.append(chunk.data(), got.size);
    }
  }
  return true;
}

int InputCursor::peek(std::size_t ahead) {
  if (!ensureAvailable(ahead + 1)) return endOfInput;
  return static_cast<unsigned char>(buffer_[position_ + ahead]);
}

void InputCursor::advance() {
  if (ensureAvailable(1)) ++position_;
}

bool InputCursor::atLineEnd() {
  // For example, "\r\r\n" counts as a line end, but "\r\rx" does not.
  std::size_t ahead = 0;
  while (peek(ahead) == '\r') ++ahead;
  const int next = peek(ahead);
  return next == '\n' || next == endOfInput;
}

void InputCursor::skipRestOfLine() {
  for (;;) {
    const int byte = peek();
    if (byte == endOfInput) return;
    advance();
    if (byte == '\n') return;
  }
}

}  // namespace emission
