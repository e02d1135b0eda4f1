#include "output/field_format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "ground/exact_decimal.h"

namespace emission {

namespace {

// Room for the fixed-point digits of the largest double (309 integer digits)
// with the sign, the point and maxDigitsAfterPoint decimals.
constexpr std::size_t digitBufferSize = 400;
using DigitBuffer = std::array<char, digitBufferSize>;

std::string asterisks(int width) { return std::string(static_cast<std::size_t>(width), '*'); }

// `text` right-justified in `width` characters; asterisks when it is longer.
std::string rightJustified(std::string_view text, int width) {
  const auto fieldWidth = static_cast<std::size_t>(width);
  if (text.size() > fieldWidth) return asterisks(width);
  std::string field(fieldWidth - text.size(), ' ');
  field += text;
  return field;
}

// `text` behind one blank at the left of the field, blanks up to `width`.
std::string leftWord(std::string_view text, int width) {
  const auto fieldWidth = static_cast<std::size_t>(width);
  if (text.size() + 1 > fieldWidth) return asterisks(width);
  std::string field(" ");
  field += text;
  field.resize(fieldWidth, ' ');
  return field;
}

bool allDigitsZero(std::string_view digits) { return digits.find_first_not_of("0.") == std::string_view::npos; }

}  // namespace

std::string intField(std::int32_t value, int width) {
  if (width <= 0) return {};
  // The magnitude in 64 bits, so that -2147483648 has one.
  const std::int64_t wide = value;
  const std::int64_t magnitude = wide < 0 ? -wide : wide;
  std::array<char, 16> text{};
  char* end = text.data();
  if (value < 0) *end++ = '-';
  end = std::to_chars(end, text.data() + text.size(), magnitude).ptr;
  return rightJustified(std::string_view(text.data(), static_cast<std::size_t>(end - text.data())), width);
}

std::string textField(std::string_view text, int width) {
  if (width <= 0) return {};
  const auto fieldWidth = static_cast<std::size_t>(width);
  if (text.size() >= fieldWidth) return std::string(text.substr(0, fieldWidth));
  return rightJustified(text, width);
}

std::string fixedField(double value, int width, int digitsAfterPoint) {
  if (width <= 0) return {};
  const bool negative = std::signbit(value);
  switch (classifyByBits(value)) {
    case DoubleClass::nan:
      return rightJustified("NaN", width);
    case DoubleClass::infinity: {
      // The long word when it fits with its sign, else the short one.
      constexpr std::string_view longWord = "Infinity";
      std::string text = negative ? "-" : "";
      text += text.size() + longWord.size() <= static_cast<std::size_t>(width) ? longWord : "Inf";
      return rightJustified(text, width);
    }
    default:
      break;
  }
  if (digitsAfterPoint < 0 || digitsAfterPoint > maxDigitsAfterPoint) return asterisks(width);

  DigitBuffer buffer;
  const char* end =
      exactDecimal(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, digitsAfterPoint).ptr;
  std::string_view digits(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
  if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);

  // Integer part and fraction; a rounded magnitude below 1 has no integer
  // digits of its own.
  const std::size_t point = digits.find('.');
  std::string_view integerPart = digits.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
  if (integerPart == "0") integerPart = {};

  // Whatever rounds to zero is written without a sign, -0 included.
  const bool minus = negative && !allDigitsZero(digits);
  const std::size_t needed = (minus ? 1u : 0u) + integerPart.size() + 1 + fraction.size();
  if (needed > static_cast<std::size_t>(width)) return asterisks(width);

  std::string text = minus ? "-" : "";
  // The "0" before the point is written only when the field has room for it.
  if (integerPart.empty() && needed < static_cast<std::size_t>(width)) {
    text += '0';
  } else {
    text += integerPart;
  }
  text += '.';
  text += fraction;
  return rightJustified(text, width);
}

std::string sciField(double value, int width, int digitsAfterPoint) {
  if (width <= 0) return {};
  const bool negative = std::signbit(value);
  const DoubleClass kind = classifyByBits(value);
  if (kind == DoubleClass::nan) return leftWord("NaN", width);
  if (kind == DoubleClass::infinity) return leftWord(negative ? "-Infinity" : "Infinity", width);
  if (digitsAfterPoint < 0 || digitsAfterPoint > maxDigitsAfterPoint) return asterisks(width);

  const ScientificDecimal decimal = scientificDecimal(value, digitsAfterPoint);
  const bool exponentNegative = decimal.exponent < 0;
  const int exponentMagnitude = std::abs(decimal.exponent);

  // Both zeros are written as the unsigned mantissa 0.000 with exponent 0.
  std::string text = negative && kind != DoubleClass::zero ? "-" : "";
  text += decimal.mantissa;
  if (digitsAfterPoint == 0) text += '.';
  // Two exponent digits behind the letter; three digits take the letter's place.
  constexpr int largestTwoDigitExponent = 99;
  if (exponentMagnitude <= largestTwoDigitExponent) text += 'E';
  text += exponentNegative ? '-' : '+';
  appendDigits(text, exponentMagnitude, exponentMagnitude <= largestTwoDigitExponent ? 2 : 3);
  return rightJustified(text, width);
}

}  // namespace emission
