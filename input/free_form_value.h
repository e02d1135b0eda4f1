// One read statement of the parameter file: one value item, converted for
// the type of the field it is meant for.
#pragma once

#include <cstdint>
#include <variant>

#include "input/free_form_item.h"
#include "input/input_cursor.h"
#include "input/read_error.h"

namespace emission {

enum class FieldType { real64, integer32, logical32 };

// What a statement gives its field: nothing (a null value or a slash: the
// field keeps what it holds), a double for a double field, or a 32-bit
// integer for an integer or logical field (true is -1, false 0).
using FieldValue = std::variant<std::monostate, double, std::int32_t>;
using ValueOutcome = std::variant<FieldValue, ReadError>;

// Conversion of a value item for a field of the given type. A null item
// gives no value; an error stays the error.
ValueOutcome convertForField(const ItemOutcome& item, FieldType type);

// Reads and converts the next value from the cursor's position. The caller
// starts each statement on a fresh line.
ValueOutcome readFreeFormValue(InputCursor& cursor, FieldType type);

}  // namespace emission
