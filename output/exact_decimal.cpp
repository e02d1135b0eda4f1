#include "output/exact_decimal.h"

#include <bit>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace emission {

namespace {

constexpr std::uint64_t exponentMask = 0x7ff0000000000000u;
constexpr std::uint64_t fractionMask = 0x000fffffffffffffu;

#if defined(__SSE__)
// The digit generation of std::to_chars is integer arithmetic on the bits,
// but its first step sorts out zeros and special values with floating-point
// comparisons, and under denormals-are-zero those read every subnormal as
// zero. For the short conversion of a subnormal the processor's subnormal
// handling is switched back on and restored afterwards.
class SubnormalOperandsHonoured {
 public:
  SubnormalOperandsHonoured() : saved_(_mm_getcsr()) {
    _mm_setcsr(saved_ & ~(flushToZeroBit | denormalsAreZeroBit));
  }
  ~SubnormalOperandsHonoured() { _mm_setcsr(saved_); }
  SubnormalOperandsHonoured(const SubnormalOperandsHonoured&) = delete;
  SubnormalOperandsHonoured& operator=(const SubnormalOperandsHonoured&) = delete;

 private:
  static constexpr unsigned flushToZeroBit = 0x8000u;
  static constexpr unsigned denormalsAreZeroBit = 0x0040u;
  unsigned saved_;
};
#else
// Without SSE there is no denormals-are-zero mode to work around.
class SubnormalOperandsHonoured {};
#endif

}  // namespace

DoubleClass classifyByBits(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const std::uint64_t exponent = bits & exponentMask;
  const std::uint64_t fraction = bits & fractionMask;
  if (exponent == exponentMask) return fraction == 0 ? DoubleClass::infinity : DoubleClass::nan;
  if (exponent == 0) return fraction == 0 ? DoubleClass::zero : DoubleClass::subnormal;
  return DoubleClass::normal;
}

std::to_chars_result exactDecimal(char* first, char* last, double value,
                                  std::chars_format format, int precision) {
  if (classifyByBits(value) != DoubleClass::subnormal) {
    return std::to_chars(first, last, value, format, precision);
  }
  const SubnormalOperandsHonoured subnormalMode;
  return std::to_chars(first, last, value, format, precision);
}

}  // namespace emission
