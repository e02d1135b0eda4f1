/*
 * Reads the eight run parameters in a fixed file order, one free-form statement each, through a
 * single cursor shared by all statements. Each entry of the slot table gives a field's type and a
 * member pointer. The loop reads one value, returns at the first error, and stores the value
 * through the matching member. Before every statement after the first, the rest of the previous
 * line is skipped.
 */
#include "input/parameter_parser.h"

#include <array>

#include "input/free_form_value.h"
#include "input/input_cursor.h"

namespace emission {

namespace {

// A field of RunParameters: exactly one of the two members is set.
struct FieldSlot {
  FieldType type;
  double RunParameters::*real;
  std::int32_t RunParameters::*integer;
};

constexpr std::array<FieldSlot, 8> fieldsInFileOrder{{
    {FieldType::real64, &RunParameters::Twlo, nullptr},
    {FieldType::real64, &RunParameters::Twhi, nullptr},
    {FieldType::integer32, nullptr, &RunParameters::NstepsTw},
    {FieldType::real64, &RunParameters::Ewlo, nullptr},
    {FieldType::real64, &RunParameters::Ewhi, nullptr},
    {FieldType::integer32, nullptr, &RunParameters::NstepsEw},
    {FieldType::logical32, nullptr, &RunParameters::Compare},
    {FieldType::real64, &RunParameters::Af, nullptr},
}};

void store(RunParameters& params, const FieldSlot& slot, const FieldValue& value) {
  // A null value (monostate) matches neither branch, so the field keeps its earlier value. A
  // logical field also gets an int32, which is why Compare is stored through the integer member.
  if (const auto* real = std::get_if<double>(&value)) params.*slot.real = *real;
  if (const auto* integer = std::get_if<std::int32_t>(&value)) params.*slot.integer = *integer;
}

}  // namespace

ParseOutcome parseRunParameters(ByteSource& source) {
  InputCursor cursor(source);
  RunParameters params;
  // The skip comes before each later statement rather than after each one, so nothing behind the
  // eighth value is ever requested from the source.
  bool firstStatement = true;
  for (const FieldSlot& slot : fieldsInFileOrder) {
    // Whatever follows a value on its line is never looked at.
    if (!firstStatement) cursor.skipRestOfLine();
    firstStatement = false;
    const ValueOutcome outcome = readFreeFormValue(cursor, slot.type);
    if (const auto* error = std::get_if<ReadError>(&outcome)) return *error;
    store(params, slot, std::get<FieldValue>(outcome));
  }
  return params;
}

ParseOutcome parseRunParameters(std::string_view fileContents) {
  TextByteSource source(fileContents);
  return parseRunParameters(source);
}

}  // namespace emission
