#include "input/numeric_text.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <limits>
#include <string>
#include <system_error>

#include "ground/int32_truncation.h"
#include "input/characters.h"

namespace emission {

namespace {

char lowerCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view text, std::string_view lowerWord) {
  return text.size() == lowerWord.size() &&
         std::equal(text.begin(), text.end(), lowerWord.begin(), [](char a, char b) { return lowerCase(a) == b; });
}

bool beginsWithIgnoringCase(std::string_view text, std::string_view lowerWord) {
  return text.size() >= lowerWord.size() && equalsIgnoringCase(text.substr(0, lowerWord.size()), lowerWord);
}

bool isInfinityOrNanWord(std::string_view text) {
  if (!text.empty() && isSign(text.front())) text.remove_prefix(1);
  return !text.empty() && beginsInfinityOrNan(text.front());
}

double signedZero(bool negative) { return negative ? -0.0 : 0.0; }

// Exponents beyond any that could matter are held at this bound, so that
// endless exponent digits cannot overflow the arithmetic.
constexpr std::int64_t exponentBound = 1'000'000'000'000;

// Decimal exponents of the leading digit outside this range certainly lie
// beyond the largest double (about 1.8e308) or below half the smallest
// subnormal (about 2.5e-324); inside it the exact conversion decides.
constexpr std::int64_t largestLeadingExponent = 309;
constexpr std::int64_t smallestLeadingExponent = -325;

std::optional<double> infinityOrNanValue(std::string_view text) {
  const bool negative = text.front() == '-';
  if (isSign(text.front())) text.remove_prefix(1);
  if (equalsIgnoringCase(text, "inf") || equalsIgnoringCase(text, "infinity")) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    return negative ? -infinity : infinity;
  }
  // NaN, alone or followed by a parenthesised text closed on its line.
  if (equalsIgnoringCase(text, "nan") || (beginsWithIgnoringCase(text, "nan(") && text.back() == ')')) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    return negative ? -nan : nan;
  }
  return std::nullopt;
}

std::optional<double> decimalValue(std::string_view text) {
  std::size_t at = 0;
  const bool negative = text[at] == '-';
  if (isSign(text[at])) ++at;

  // All mantissa digits as one integer; the point only shifts the exponent.
  std::string digits;
  std::int64_t fractionDigits = 0;
  while (at < text.size() && isDigit(text[at])) digits += text[at++];
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && isDigit(text[at])) {
      digits += text[at++];
      ++fractionDigits;
    }
  }
  if (digits.empty()) return std::nullopt;

  // Either a letter with an optional sign and optional digits (1e is 1.0),
  // or a sign with digits and no letter (1.0-5 is 0.00001).
  std::int64_t exponent = 0;
  bool exponentNegative = false;
  if (at < text.size() && (isExponentLetter(text[at]) || isSign(text[at]))) {
    const bool letter = isExponentLetter(text[at]);
    if (letter) ++at;
    if (at < text.size() && isSign(text[at])) exponentNegative = text[at++] == '-';
    const std::size_t firstExponentDigit = at;
    while (at < text.size() && isDigit(text[at])) {
      exponent = std::min(exponent * 10 + (text[at++] - '0'), exponentBound);
    }
    if (!letter && at == firstExponentDigit) return std::nullopt;
  }
  if (at != text.size()) return std::nullopt;
  if (exponentNegative) exponent = -exponent;

  const std::size_t firstNonZero = digits.find_first_not_of('0');
  if (firstNonZero == std::string::npos) return signedZero(negative);
  const std::size_t lastNonZero = digits.find_last_not_of('0');
  const auto trailingZeros = static_cast<std::int64_t>(digits.size() - 1 - lastNonZero);
  const std::string significand = digits.substr(firstNonZero, lastNonZero + 1 - firstNonZero);
  const std::int64_t scale = exponent - fractionDigits + trailingZeros;
  const std::int64_t leadingExponent = scale + static_cast<std::int64_t>(significand.size()) - 1;
  if (leadingExponent > largestLeadingExponent) return std::nullopt;
  if (leadingExponent < smallestLeadingExponent) return signedZero(negative);

  // from_chars rounds exactly to nearest and builds subnormal results from
  // their bits, so the flush-to-zero mode of the run does not touch them.
  const std::string canonical = (negative ? "-" : "") + significand + "e" + std::to_string(scale);
  double value = 0.0;
  const auto [end, error] = std::from_chars(canonical.data(), canonical.data() + canonical.size(), value);
  if (error == std::errc::result_out_of_range) {
    if (leadingExponent >= 0) return std::nullopt;
    return signedZero(negative);
  }
  if (error != std::errc{} || end != canonical.data() + canonical.size()) return std::nullopt;
  return value;
}

std::optional<std::int32_t> plainIntegerValue(std::string_view text) {
  std::size_t at = 0;
  const bool negative = text[at] == '-';
  if (isSign(text[at])) ++at;
  if (at == text.size()) return std::nullopt;
  // Collected as a magnitude; anything past 2**31 is refused at once.
  constexpr std::int64_t magnitudeLimit = std::int64_t{1} << 31;
  std::int64_t magnitude = 0;
  for (; at < text.size(); ++at) {
    if (!isDigit(text[at])) return std::nullopt;
    magnitude = magnitude * 10 + (text[at] - '0');
    if (magnitude > magnitudeLimit) return std::nullopt;
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::optional<double> numericTextAsDouble(std::string_view text) {
  if (text.empty()) return std::nullopt;
  if (isInfinityOrNanWord(text)) return infinityOrNanValue(text);
  return decimalValue(text);
}

std::optional<std::int32_t> numericTextAsInteger(std::string_view text) {
  if (text.empty() || isInfinityOrNanWord(text)) return std::nullopt;
  const bool hasPointOrLetter =
      std::any_of(text.begin(), text.end(), [](char c) { return c == '.' || isExponentLetter(c); });
  if (!hasPointOrLetter) return plainIntegerValue(text);
  const std::optional<double> value = decimalValue(text);
  if (!value) return std::nullopt;
  return truncatedToInt32(*value);
}

}  // namespace emission
