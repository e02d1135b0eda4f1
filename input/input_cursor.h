// Byte-wise reading position in the parameter file, with as much look-ahead
// as the notation needs (a run of carriage returns must be seen to its end
// to know whether it closes the line).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "input/byte_source.h"

namespace emission {

class InputCursor {
 public:
  // What peek() returns past the last byte, and after a failed read.
  static constexpr int endOfInput = -1;

  explicit InputCursor(ByteSource& source) : source_(source) {}

  // The byte `ahead` positions past the current one (0 to 255), or endOfInput.
  int peek(std::size_t ahead = 0);
  // Moves past the current byte (nothing happens at the end).
  void advance();

  // True at a line feed, at the end of the data, or at carriage returns that
  // run up to either: those carriage returns belong to the line end.
  bool atLineEnd();
  // Moves past the next line feed, or to the end of the data.
  void skipRestOfLine();

  // The operating system's code once a read has failed; from then on the
  // data counts as ended.
  const std::optional<int>& failure() const { return failure_; }

 private:
  bool ensureAvailable(std::size_t count);

  ByteSource& source_;
  std::string buffer_;
  std::size_t position_ = 0;
  bool exhausted_ = false;
  std::optional<int> failure_;
};

}  // namespace emission
