// libFuzzer target for the parameter reader. Besides crashes and sanitizer
// reports it checks two properties that hold for every file:
//  - the result does not depend on how the bytes are cut into reads;
//  - CR LF line ends read exactly like LF line ends.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "input/byte_source.h"
#include "input/parameter_parser.h"

namespace {

using emission::ChunkRead;
using emission::ParseOutcome;
using emission::ReadError;
using emission::RunParameters;

// Hands out one byte per request.
class ByteByByteSource final : public emission::ByteSource {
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

bool sameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool sameOutcome(const ParseOutcome& a, const ParseOutcome& b) {
  if (a.index() != b.index()) return false;
  if (const auto* error = std::get_if<ReadError>(&a)) return *error == std::get<ReadError>(b);
  const RunParameters& p = std::get<RunParameters>(a);
  const RunParameters& q = std::get<RunParameters>(b);
  return sameBits(p.Twlo, q.Twlo) && sameBits(p.Twhi, q.Twhi) && p.NstepsTw == q.NstepsTw &&
         sameBits(p.Ewlo, q.Ewlo) && sameBits(p.Ewhi, q.Ewhi) && p.NstepsEw == q.NstepsEw &&
         p.Compare == q.Compare && sameBits(p.Af, q.Af);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ParseOutcome whole = emission::parseRunParameters(text);

  ByteByByteSource byteByByte(text);
  if (!sameOutcome(whole, emission::parseRunParameters(byteByByte))) __builtin_trap();

  std::string crLf;
  crLf.reserve(size + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
  for (const char c : text) {
    if (c == '\n') crLf += '\r';
    crLf += c;
  }
  if (!sameOutcome(whole, emission::parseRunParameters(crLf))) __builtin_trap();
  return 0;
}
