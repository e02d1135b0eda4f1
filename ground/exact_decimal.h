// Exact decimal digits of a double, independent of the processor's
// floating-point mode.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>

namespace emission {

// The IEEE classes that the field renderers distinguish, read from the bits
// of the value: with denormals-are-zero set, any floating-point comparison
// would see a subnormal as zero.
enum class DoubleClass { nan, infinity, zero, subnormal, normal };

DoubleClass classifyByBits(double value);

// std::to_chars with a format and precision: the exact value of the double
// rounded to nearest, ties to even. Correct also while the program runs with
// flush-to-zero and denormals-are-zero set.
std::to_chars_result exactDecimal(char* first, char* last, double value, std::chars_format format, int precision);

// The exact decimal of a double's magnitude in scientific form: the
// mantissa "d.ddd" (no point when no digit follows it) and the decimal
// exponent of its first digit. For finite values only.
struct ScientificDecimal {
  std::string mantissa;
  int exponent;
};

ScientificDecimal scientificDecimal(double value, int digitsAfterPoint);

// Appends the last `count` decimal digits of the non-negative number n.
void appendDigits(std::string& text, int n, int count);

}  // namespace emission
