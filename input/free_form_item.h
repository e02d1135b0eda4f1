// The free-form (list-directed) notation of the parameter file: one value
// item read from the current position, before any conversion to a field's
// type.
#pragma once

#include <string>
#include <variant>

#include "input/input_cursor.h"
#include "input/read_error.h"

namespace emission {

// A comma, a slash or a repeat count with nothing after it: the field keeps
// what it holds.
struct NullItem {
  friend bool operator==(const NullItem&, const NullItem&) = default;
};

struct LogicalItem {
  bool value = false;
  friend bool operator==(const LogicalItem&, const LogicalItem&) = default;
};

// Digits, signs, points and exponent letters that passed the notation
// checks, or an Infinity/NaN word with its optional sign.
struct NumericItem {
  std::string text;
  friend bool operator==(const NumericItem&, const NumericItem&) = default;
};

// One value item, or the error that ended its reading.
using ItemOutcome = std::variant<NullItem, LogicalItem, NumericItem, ReadError>;

// Skips blanks, tabs and line ends, then reads one value item. A
// parenthesised pair yields its first part. Leaves the cursor on the
// character that ended the item, or behind the item's last character.
ItemOutcome readFreeFormItem(InputCursor& cursor);

}  // namespace emission
