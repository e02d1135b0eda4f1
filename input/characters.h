// The character classes of the free-form notation, shared by the item
// reader and the conversion of numeric texts. A byte is passed as an int:
// the reader's end-of-input marker and bytes above 127 belong to no class.
#pragma once

namespace emission {

inline bool isBlank(int c) { return c == ' ' || c == '\t'; }
inline bool isDigit(int c) { return c >= '0' && c <= '9'; }
inline bool isSign(int c) { return c == '+' || c == '-'; }
// The first letter of an Infinity or NaN word.
inline bool beginsInfinityOrNan(int c) { return c == 'I' || c == 'i' || c == 'N' || c == 'n'; }
// E and D mark a double exponent, Q an extended one; all are read alike.
inline bool isExponentLetter(int c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q'; }

}  // namespace emission
