// The pieces of the library's messages: the function that speaks, and the
// numbers it names.
#pragma once

#include <array>
#include <charconv>
#include <string>

#include "integration/romberg.h"

namespace emission::library {

// "emission::jMG: ", the start of every message of the function.
inline std::string messagePrefix(const char* function) { return std::string("emission::") + function + ": "; }

// The shortest decimal that reads back as the same double.
inline std::string decimal(double value) {
  std::array<char, 32> digits{};
  const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  return std::string(digits.data(), written.ptr);
}

// What went wrong in a failed integration, for IntegrationError.
const char* integrationFailureText(IntegrationFailure failure);

}  // namespace emission::library
