#include "input/free_form_value.h"

#include <optional>

#include "ground/int32_truncation.h"
#include "input/numeric_text.h"

namespace emission {

namespace {

constexpr std::int32_t logicalTrue = -1;  // all 32 bits set
constexpr std::int32_t logicalFalse = 0;

ValueOutcome convertLogical(bool value, FieldType type) {
  if (type == FieldType::real64) return FieldValue{value ? -1.0 : 0.0};
  return FieldValue{value ? logicalTrue : logicalFalse};
}

ValueOutcome convertNumeric(const NumericItem& item, FieldType type) {
  if (type == FieldType::integer32) {
    const std::optional<std::int32_t> value = numericTextAsInteger(item.text);
    if (!value) return conversionError();
    return FieldValue{*value};
  }
  const std::optional<double> value = numericTextAsDouble(item.text);
  if (!value) return conversionError();
  // A number read into a logical field is stored as its integer value, so
  // only its lowest bit decides whether it counts as set.
  if (type == FieldType::logical32) return FieldValue{truncatedToInt32(*value)};
  return FieldValue{*value};
}

}  // namespace

ValueOutcome convertForField(const ItemOutcome& item, FieldType type) {
  if (const auto* error = std::get_if<ReadError>(&item)) return *error;
  if (std::holds_alternative<NullItem>(item)) return FieldValue{};
  if (const auto* logical = std::get_if<LogicalItem>(&item)) return convertLogical(logical->value, type);
  return convertNumeric(std::get<NumericItem>(item), type);
}

ValueOutcome readFreeFormValue(InputCursor& cursor, FieldType type) {
  return convertForField(readFreeFormItem(cursor), type);
}

}  // namespace emission
