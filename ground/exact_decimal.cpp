#include "ground/exact_decimal.h"

#include <bit>

#include "ground/fp_mode.h"

namespace emission {

namespace {

constexpr std::uint64_t exponentMask = 0x7ff0000000000000u;
constexpr std::uint64_t fractionMask = 0x000fffffffffffffu;

}  // namespace

DoubleClass classifyByBits(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const std::uint64_t exponent = bits & exponentMask;
  const std::uint64_t fraction = bits & fractionMask;
  if (exponent == exponentMask) return fraction == 0 ? DoubleClass::infinity : DoubleClass::nan;
  if (exponent == 0) return fraction == 0 ? DoubleClass::zero : DoubleClass::subnormal;
  return DoubleClass::normal;
}

std::to_chars_result exactDecimal(char* first, char* last, double value, std::chars_format format, int precision) {
  if (classifyByBits(value) != DoubleClass::subnormal) {
    return std::to_chars(first, last, value, format, precision);
  }
  // The digit generation of std::to_chars is integer arithmetic on the bits,
  // but its first step sorts out zeros and special values with floating-point
  // comparisons, and under denormals-are-zero those read every subnormal as
  // zero.
  const GradualUnderflowScope trueSubnormals;
  return std::to_chars(first, last, value, format, precision);
}

}  // namespace emission
