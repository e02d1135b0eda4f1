#include "driver/extended_power.h"

#include <bit>
#include <cmath>
#include <limits>

namespace emission {
namespace {

constexpr int extendedSignificandBits = 64;
constexpr int doubleSignificandBits = 53;
constexpr int doubleExponentBias = 1023;
constexpr int smallestNormalExponent = -1022;
constexpr int largestNormalExponent = 1023;

// A positive finite value significand * 2**exponent, with the top bit of the
// significand set.
struct Extended {
  std::uint64_t significand;
  std::int64_t exponent;
};

// Rounds a value of `bits` significant bits (bits > kept) to `kept` bits,
// nearest with ties to even. Returns the kept bits and whether the rounding
// carried into a new top bit.
struct Rounded {
  unsigned __int128 value;
  int dropped;
};

Rounded roundDroppingBits(unsigned __int128 value, int dropped) {
  if (dropped <= 0) return {value, 0};
  if (dropped > 127) return {0, dropped};
  const unsigned __int128 one = 1;
  const unsigned __int128 kept = value >> dropped;
  const unsigned __int128 rest = value & ((one << dropped) - 1);
  const unsigned __int128 half = one << (dropped - 1);
  const bool roundUp = rest > half || (rest == half && (kept & 1) != 0);
  return {kept + (roundUp ? 1 : 0), dropped};
}

// Decoded from the bits, so that a subnormal base keeps its value whatever
// the floating-point mode.
Extended fromDouble(double magnitude) {
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const auto biased = static_cast<std::int64_t>(bits >> 52);
  std::uint64_t significand = bits & ((std::uint64_t{1} << 52) - 1);
  std::int64_t exponent = 0;
  if (biased == 0) {  // subnormal: 2**-1074 units
    exponent = -1074;
  } else {
    significand |= std::uint64_t{1} << 52;
    exponent = biased - doubleExponentBias - 52;
  }
  const int shift = std::countl_zero(significand);
  return {significand << shift, exponent - shift};
}

Extended multiply(Extended a, Extended b) {
  const unsigned __int128 product = static_cast<unsigned __int128>(a.significand) * b.significand;
  const bool topBitSet = (product >> 127) != 0;
  int dropped = topBitSet ? 64 : 63;
  Rounded rounded = roundDroppingBits(product, dropped);
  std::int64_t exponent = a.exponent + b.exponent + dropped;
  if ((rounded.value >> extendedSignificandBits) != 0) {  // carry past the top bit
    rounded.value >>= 1;
    ++exponent;
  }
  return {static_cast<std::uint64_t>(rounded.value), exponent};
}

double toDouble(Extended x, bool negative) {
  // Binary exponent of the leading bit.
  const std::int64_t leading = x.exponent + extendedSignificandBits - 1;
  int dropped = extendedSignificandBits - doubleSignificandBits;
  if (leading < smallestNormalExponent) {
    const std::int64_t extra = smallestNormalExponent - leading;
    dropped = extra > 100 ? 128 : dropped + static_cast<int>(extra);
  }
  Rounded rounded = roundDroppingBits(x.significand, dropped);
  std::int64_t leadingAfter = leading;
  std::uint64_t bits = 0;
  if (leading >= smallestNormalExponent) {
    if ((rounded.value >> doubleSignificandBits) != 0) {
      rounded.value >>= 1;
      ++leadingAfter;
    }
    if (leadingAfter > largestNormalExponent) {
      bits = std::bit_cast<std::uint64_t>(std::numeric_limits<double>::infinity());
    } else {
      const auto fractionBits = static_cast<std::uint64_t>(rounded.value) & ((std::uint64_t{1} << 52) - 1);
      bits = (static_cast<std::uint64_t>(leadingAfter + doubleExponentBias) << 52) | fractionBits;
    }
  } else {
    // Subnormal (or zero): the kept bits are the fraction field itself; a
    // carry into bit 52 yields the smallest normal, as the encoding implies.
    bits = static_cast<std::uint64_t>(rounded.value);
  }
  if (negative) bits |= std::uint64_t{1} << 63;
  return std::bit_cast<double>(bits);
}

}  // namespace

double extendedPower(double base, std::uint32_t exponent) {
  if (exponent == 0) return 1.0;
  const bool negative = std::signbit(base) && (exponent & 1) != 0;
  if (std::isnan(base)) return base;
  if (std::isinf(base) || base == 0.0) {
    const double magnitude = std::isinf(base) ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -magnitude : magnitude;
  }
  Extended result{std::uint64_t{1} << 63, -63};  // 1.0
  Extended square = fromDouble(std::fabs(base));
  std::uint32_t k = exponent;
  while (k != 0) {
    if ((k & 1) != 0) result = multiply(result, square);
    k >>= 1;
    if (k == 0) break;
    square = multiply(square, square);
  }
  return toDouble(result, negative);
}

}  // namespace emission
