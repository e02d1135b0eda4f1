// Conversion of a numeric text of the parameter file (one that passed the
// notation checks) to the value of a double or 32-bit integer field.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace emission {

// A decimal number (optional sign, digits with at most one point, optional
// exponent with a letter E, D or Q or with a sign alone), rounded to the
// nearest double; or an Infinity or NaN word. Subnormal results are kept as
// they are; magnitudes below the smallest subnormal give a zero. Empty when
// the text is of no such form or its magnitude is beyond the largest double.
std::optional<double> numericTextAsDouble(std::string_view text);

// The rules of an integer field: a text without point and exponent letter
// must be a plain decimal integer in the 32-bit range; any other number is
// converted as for a double and truncated (truncatedToInt32). Infinity and
// NaN words are refused. Empty when the text is refused.
std::optional<std::int32_t> numericTextAsInteger(std::string_view text);

}  // namespace emission
