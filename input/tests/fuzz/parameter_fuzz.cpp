// libFuzzer target for the parameter reader. Besides crashes and sanitizer
// reports it checks two properties that hold for every file:
//  - the result does not depend on how the bytes are cut into reads;
//  - CR LF line ends read exactly like LF line ends.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "input/tests/parse_properties.h"

using emission::testing_support::ByteByByteSource;
using emission::testing_support::sameOutcome;
using emission::testing_support::withCrLf;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const emission::ParseOutcome whole = emission::parseRunParameters(text);

  ByteByByteSource byteByByte(text);
  if (!sameOutcome(whole, emission::parseRunParameters(byteByByte))) __builtin_trap();

  if (!sameOutcome(whole, emission::parseRunParameters(withCrLf(text)))) __builtin_trap();
  return 0;
}
