// The pieces of the library's messages: the function that speaks, and the
// numbers it names.
#pragma once

#include <array>
#include <charconv>
#include <string>

#include "ground/fp_mode.h"
#include "integration/romberg.h"

namespace emission::library {

// "emission::jMG: ", the start of every message of the function.
inline std::string messagePrefix(const char* function) { return std::string("emission::") + function + ": "; }

// The shortest decimal that reads back as the same double. A subnormal
// keeps its digits: the library's functions build their messages in the
// program's environment, which reads subnormal operands as zero.
inline std::string decimal(double value) {
  const GradualUnderflowScope trueSubnormals;
  std::array<char, 32> digits{};
  const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  return std::string(digits.data(), written.ptr);
}

// What went wrong in a failed integration, for IntegrationError.
const char* integrationFailureText(IntegrationFailure failure);

}  // namespace emission::library
