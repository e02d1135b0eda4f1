#include "ground/exact_decimal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <string_view>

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

ScientificDecimal scientificDecimal(double value, int digitsAfterPoint) {
  // A sign, the digits, a point and an exponent of up to three digits.
  constexpr int roomBesideTheDigits = 16;
  const auto needed = static_cast<std::size_t>(digitsAfterPoint + roomBesideTheDigits);
  // The table's and the console's few digits fit on the stack; only a long
  // rendering takes memory from the heap.
  std::array<char, 128> onStack;
  std::string onHeap;
  char* first = onStack.data();
  if (needed > onStack.size()) {
    onHeap.resize(needed);
    first = onHeap.data();
  }
  // The sign bit is cleared as bits: no arithmetic touches a subnormal.
  const auto result = exactDecimal(first, first + std::max(needed, onStack.size()), std::fabs(value),
                                   std::chars_format::scientific, digitsAfterPoint);
  const std::string_view text(first, static_cast<std::size_t>(result.ptr - first));
  const std::size_t exponentLetter = text.find('e');
  ScientificDecimal decimal{std::string(text.substr(0, exponentLetter)), 0};
  const std::string_view exponent = text.substr(exponentLetter + 1);
  std::from_chars(exponent.data() + (exponent.front() == '+'), exponent.data() + exponent.size(), decimal.exponent);
  return decimal;
}

void appendDigits(std::string& text, int n, int count) {
  int scale = 1;
  for (int i = 1; i < count; ++i) scale *= 10;
  for (; scale > 0; scale /= 10) text += static_cast<char>('0' + n / scale % 10);
}

}  // namespace emission
