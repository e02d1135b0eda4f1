// Properties that every parameter file has, shared by the fuzz target and
// the unit tests: the result does not depend on how the bytes are cut into
// reads, and CR LF line ends read exactly like LF line ends.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "input/byte_source.h"
#include "input/parameter_parser.h"
#include "tests/support/test_support.h"

namespace emission::testing_support {

// Hands out one byte per request.
class ByteByByteSource final : public ByteSource {
 public:
  explicit ByteByByteSource(std::string_view text) : text_(text) {}
  ChunkRead readSome(std::span<char> into) override {
    if (text_.empty() || into.empty()) return {0, std::nullopt};
    into[0] = text_.front();
    text_.remove_prefix(1);
    return {1, std::nullopt};
  }

 private:
  std::string_view text_;
};

// Equal errors, or parameters equal to the bit.
inline bool sameOutcome(const ParseOutcome& a, const ParseOutcome& b) {
  if (a.index() != b.index()) return false;
  if (const auto* error = std::get_if<ReadError>(&a)) return *error == std::get<ReadError>(b);
  const RunParameters& p = std::get<RunParameters>(a);
  const RunParameters& q = std::get<RunParameters>(b);
  return sameBits(p.Twlo, q.Twlo) && sameBits(p.Twhi, q.Twhi) && p.NstepsTw == q.NstepsTw && sameBits(p.Ewlo, q.Ewlo) &&
         sameBits(p.Ewhi, q.Ewhi) && p.NstepsEw == q.NstepsEw && p.Compare == q.Compare && sameBits(p.Af, q.Af);
}

inline std::string withCrLf(std::string_view text) {
  std::string converted;
  for (const char c : text) {
    if (c == '\n') converted += '\r';
    converted += c;
  }
  return converted;
}

}  // namespace emission::testing_support
