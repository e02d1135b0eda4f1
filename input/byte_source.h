// Where the parameter reader gets its bytes from: the open file, or a text
// held in memory (tests, fuzzing). Bytes are asked for only as the reader
// needs them, so nothing behind the last value has to be readable.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace emission {

// Result of one request for bytes: how many arrived, or the operating
// system's code of a failed read. No bytes and no error is the end of data.
struct ChunkRead {
  std::size_t size = 0;
  std::optional<int> systemError;
};

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Fills the front of `into` with the next bytes (at least one unless the
  // data has ended or the read failed).
  virtual ChunkRead readSome(std::span<char> into) = 0;
};

class TextByteSource final : public ByteSource {
 public:
  explicit TextByteSource(std::string_view text) : text_(text) {}
  ChunkRead readSome(std::span<char> into) override;

 private:
  std::string_view text_;
};

// Reads an open file descriptor; does not own it.
class FileByteSource final : public ByteSource {
 public:
  explicit FileByteSource(int fd) : fd_(fd) {}
  ChunkRead readSome(std::span<char> into) override;

 private:
  int fd_;
};

}  // namespace emission
