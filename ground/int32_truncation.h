// Truncation of a double to a 32-bit signed integer, defined for every
// double: the conversion the parameter file's integer fields and the
// rounded temperatures of the table use.
#pragma once

#include <cstdint>
#include <limits>

namespace emission {

// Truncation toward zero; a value whose truncation lies outside the 32-bit
// range, an infinity or a NaN gives the most negative 32-bit integer (a cast
// would be undefined behaviour there).
inline std::int32_t truncatedToInt32(double value) {
  // Exactly the doubles strictly between these two truncate into the range;
  // a NaN fails both comparisons.
  constexpr double belowRange = -2147483649.0;
  constexpr double aboveRange = 2147483648.0;
  if (value > belowRange && value < aboveRange) return static_cast<std::int32_t>(value);
  return std::numeric_limits<std::int32_t>::min();
}

}  // namespace emission
