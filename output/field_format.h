// Fixed-width fields of the result table. Each renderer turns one value into
// exactly `width` ASCII characters, right-justified with leading blanks, so
// that the columns of the table stand under each other. A value that does
// not fit becomes `width` asterisks; no renderer fails or reports anything.
//
// The decimal digits of a double are those of its exact binary value,
// rounded to nearest with ties to even, whatever floating-point mode the
// processor runs in (the program flushes subnormals to zero).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace emission {

// Integer field (I4 in the table): "-" directly before the digits of a
// negative value.
std::string intField(std::int32_t value, int width);

// Text field (A5, A12, A13 in the header): right-justified; a text longer
// than the field keeps its first `width` characters.
std::string textField(std::string_view text, int width);

// Fixed-point field (F7.4 in the header): `digitsAfterPoint` digits after the
// point; a value that rounds to zero carries no sign. NaN and the
// infinities are written as words ("NaN", "Inf", "Infinity").
// digitsAfterPoint is expected in 0..maxDigitsAfterPoint; more gives
// asterisks.
std::string fixedField(double value, int width, int digitsAfterPoint);

// Scientific field (ES13.3 in the rows): one digit before the point,
// `digitsAfterPoint` after it, then "E+nn"/"E-nn", or "+nnn"/"-nnn" for
// exponents of three digits. NaN and the infinities stand at the left of the
// field behind one blank. digitsAfterPoint is expected in
// 0..maxDigitsAfterPoint; more gives asterisks.
std::string sciField(double value, int width, int digitsAfterPoint);

// The most digits after the point that the real fields render.
inline constexpr int maxDigitsAfterPoint = 64;

}  // namespace emission
