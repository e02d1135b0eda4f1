// The 24-character number field of console statements: 15 significant
// digits in fixed form for moderate magnitudes, 16 in exponent form otherwise.
#include <charconv>
#include <cmath>

#include "ground/console.h"
#include "ground/exact_decimal.h"

namespace emission {
namespace {

constexpr int fixedFormDigits = 15;
constexpr int exponentFormDigits = 16;
constexpr int fixedFormWidth = 19;
constexpr int fixedFormTrailingBlanks = 5;
constexpr int smallestFixedExponent = -1;  // 0.1 <= |x'|
constexpr int largestFixedExponent = 14;   // |x'| < 1e15

struct DecimalDigits {
  std::string digits;  // significant digits, without sign or point
  int exponent = 0;    // decimal exponent of the first digit
};

// The significant digits of |value| rounded (ties to even, from the exact
// binary value) to the given count.
DecimalDigits roundedDigits(double value, int count) {
  const ScientificDecimal scientific = scientificDecimal(value, count - 1);
  DecimalDigits decimal{{}, scientific.exponent};
  for (char c : scientific.mantissa) {
    if (c != '.') decimal.digits += c;
  }
  return decimal;
}

std::string rightJustified(std::string text, int width) {
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

}  // namespace

std::string consoleNumberField(double value) {
  const DoubleClass kind = classifyByBits(value);
  if (kind == DoubleClass::nan) return rightJustified("NaN", consoleNumberWidth);
  if (kind == DoubleClass::infinity) return rightJustified(value < 0 ? "-Infinity" : "Infinity", consoleNumberWidth);
  const bool isZero = kind == DoubleClass::zero;
  const std::string sign = std::signbit(value) && !isZero ? "-" : "";
  const DecimalDigits fifteen = roundedDigits(value, fixedFormDigits);
  if (!isZero && fifteen.exponent >= smallestFixedExponent && fifteen.exponent <= largestFixedExponent) {
    const int integerDigits = fifteen.exponent + 1;  // 0 below 1
    std::string text = sign;
    if (integerDigits == 0) {
      text += "0." + fifteen.digits;
    } else {
      text += fifteen.digits.substr(0, static_cast<std::size_t>(integerDigits));
      text += '.';
      text += fifteen.digits.substr(static_cast<std::size_t>(integerDigits));
    }
    return rightJustified(text, fixedFormWidth) + std::string(fixedFormTrailingBlanks, ' ');
  }
  const DecimalDigits sixteen =
      isZero ? DecimalDigits{std::string(exponentFormDigits, '0'), 0} : roundedDigits(value, exponentFormDigits);
  std::string text = sign;
  text += sixteen.digits.front();
  text += '.';
  text += sixteen.digits.substr(1);
  text += 'E';
  text += sixteen.exponent < 0 ? '-' : '+';
  appendDigits(text, std::abs(sixteen.exponent), 3);
  return rightJustified(text, consoleNumberWidth);
}

}  // namespace emission
