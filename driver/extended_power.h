// Integer powers of the field ratio, formed by square-and-multiply with a
// 64-bit significand and rounded once to double.
#pragma once

#include <cstdint>

namespace emission {

// base**exponent: every product is rounded to nearest (ties to even) to a
// 64-bit significand, with an exponent range that never overflows; the final
// value is rounded once to double (subnormals and infinity included). This
// is exactly what x87 extended precision gives, on any processor.
double extendedPower(double base, std::uint32_t exponent);

}  // namespace emission
