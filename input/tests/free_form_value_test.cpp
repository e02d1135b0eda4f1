// One read statement at a time: the notation of a value and its conversion
// for a double, integer or logical field.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "input/byte_source.h"
#include "input/free_form_value.h"
#include "input/input_cursor.h"
#include "tests/support/test_support.h"

namespace emission {
namespace {

// Any NaN matches this in `matches`, so its payload and sign never matter.
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// The expected integer wherever a number converted through a double lies outside the 32-bit range,
// whatever its sign: "1e10" and "-1e10" as integer, "2147483648" or "Infinity" as logical.
constexpr std::int32_t int32Min = std::numeric_limits<std::int32_t>::min();

// Expects the field to come back unwritten (the monostate alternative), as after a lone comma, a
// slash or an empty repeat such as "2*".
struct Unwritten {};
// What a statement must give: no value, a double (compared bit for bit; any
// NaN matches a NaN), a 32-bit integer, or an error number.
using Expected = std::variant<Unwritten, double, std::int32_t, ParameterFileError>;

// One read statement: the text that a fresh cursor starts on, the field type it is read as, and
// what the statement must give.
struct StatementCase {
  std::string line;
  FieldType type;
  Expected expected;
};

// Prints a case for a failure message, escaping line ends and every byte outside printable ASCII,
// so that cases such as a zero byte or "\xe9" stay visible; std::dec is restored so later numbers
// print in decimal.
std::ostream& operator<<(std::ostream& out, const StatementCase& c) {
  out << "line \"";
  for (const char ch : c.line) {
    if (ch == '\n')
      out << "\\n";
    else if (ch == '\r')
      out << "\\r";
    else if (static_cast<unsigned char>(ch) < 32 || static_cast<unsigned char>(ch) > 126)
      out << "\\x" << std::hex << static_cast<int>(static_cast<unsigned char>(ch)) << std::dec;
    else
      out << ch;
  }
  // Any type other than real64 and integer32 is named "logical".
  return out << "\" as "
             << (c.type == FieldType::real64      ? "double"
                 : c.type == FieldType::integer32 ? "integer"
                                                  : "logical");
}

// Each case gets its own source and cursor, so no case sees what another left behind; only the
// first statement of the text is read.
ValueOutcome readOneStatement(const std::string& text, FieldType type) {
  TextByteSource source(text);
  InputCursor cursor(source);
  return readFreeFormValue(cursor, type);
}

// Renders an outcome for failure output: an error by its report number, monostate as "unwritten",
// a double with 17 significant digits so that two different doubles never print alike, else the
// integer.
std::string describe(const ValueOutcome& outcome) {
  if (const auto* error = std::get_if<ReadError>(&outcome)) {
    return "error " + std::to_string(errorNumberOf(error->error));
  }
  const FieldValue& value = std::get<FieldValue>(outcome);
  if (std::holds_alternative<std::monostate>(value)) return "unwritten";
  if (const auto* real = std::get_if<double>(&value)) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "double %.17g", *real);
    return buffer;
  }
  // Logical fields also come back as 32-bit integers, so they print as "integer".
  return "integer " + std::to_string(std::get<std::int32_t>(value));
}

// An expected error matches only a ReadError of that kind with no system code, since failures of
// the notation never carry one.
bool matches(const ValueOutcome& outcome, const Expected& expected) {
  if (const auto* error = std::get_if<ParameterFileError>(&expected)) {
    const auto* got = std::get_if<ReadError>(&outcome);
    return got != nullptr && got->error == *error && !got->systemError;
  }
  const auto* value = std::get_if<FieldValue>(&outcome);
  if (value == nullptr) return false;
  // Unwritten matches only the monostate alternative, not a zero.
  if (std::holds_alternative<Unwritten>(expected)) return std::holds_alternative<std::monostate>(*value);
  if (const auto* real = std::get_if<double>(&expected)) {
    const auto* got = std::get_if<double>(value);
    if (got == nullptr) return false;
    // NaN is checked before the bit comparison because "-NaN" and "NaN(12)" need not give the bits
    // of the quiet NaN above.
    if (std::isnan(*real)) return std::isnan(*got);
    // Bit comparison keeps -0.0 apart from 0.0, as the "-0" case needs.
    return testing_support::sameBits(*got, *real);
  }
  // An integer expectation fails on a double result, even one of equal value.
  const auto* got = std::get_if<std::int32_t>(value);
  return got != nullptr && *got == std::get<std::int32_t>(expected);
}

// EXPECT rather than ASSERT, so every failing case of a table is reported and the rest still run.
void expectCases(const std::vector<StatementCase>& cases) {
  for (const StatementCase& c : cases) {
    const ValueOutcome outcome = readOneStatement(c.line, c.type);
    EXPECT_TRUE(matches(outcome, c.expected)) << c << " gave " << describe(outcome);
  }
}

// Short names keep each table to one case per line.
constexpr FieldType real = FieldType::real64;
constexpr FieldType integer = FieldType::integer32;
constexpr FieldType logical = FieldType::logical32;
constexpr ParameterFileError endOfFile = ParameterFileError::endOfFile;
constexpr ParameterFileError syntax = ParameterFileError::syntax;
constexpr ParameterFileError conversion = ParameterFileError::conversion;

// The documented edge cases of the parameter file, line by line.
TEST(FreeFormValue, DocumentedEdgeCases) {
  // Some results follow from word rules: "Twlo = 300" read as a double gives -1.0 because a
  // leading T is the logical true; "NstepsTw = 10" is a conversion error because N begins the NaN
  // word; "1e" takes no exponent and gives 1.0.
  expectCases({
      {"300.0   Twlo (K)\n", real, 300.0},
      {"300.0,Twlo\n", real, 300.0},
      {"300.0!Twlo\n", real, syntax},
      {"300.0K\n", real, syntax},
      {"Twlo = 300\n", real, -1.0},
      {"NstepsTw = 10\n", integer, conversion},
      {",\n", real, Unwritten{}},
      {"/\n", integer, Unwritten{}},
      {",\n", logical, Unwritten{}},
      {"/\n", real, Unwritten{}},
      {"3.5D-2\n", real, 0.035},
      {"3.5q2\n", real, 350.0},
      {"1.0+5\n", real, 100000.0},
      {"1e\n", real, 1.0},
      {".5\n", real, 0.5},
      {"5.\n", real, 5.0},
      {".\n", real, syntax},
      {"+\n", real, syntax},
      {"10.7\n", integer, std::int32_t{10}},
      {"1e10\n", integer, int32Min},
      {"2147483648\n", integer, conversion},
      {"T\n", integer, std::int32_t{-1}},
      {"T\n", logical, std::int32_t{-1}},
      {".TRUE.\n", logical, std::int32_t{-1}},
      {"3\n", logical, std::int32_t{3}},
      {"F\n", logical, std::int32_t{0}},
      {"0\n", logical, std::int32_t{0}},
      {"2\n", logical, std::int32_t{2}},
      {"1e400\n", real, conversion},
      {"1e-400\n", real, 0.0},
      {"Infinity\n", real, infinity},
      {"NaN\n", real, nan},
      {"'300.0'\n", real, conversion},
      {"2*4.5\n", real, 4.5},
      {"2*\n", real, Unwritten{}},
      {"2* 5\n", real, Unwritten{}},
      {"*4\n", real, syntax},
      {"(300.0, 0)\n", real, 300.0},
  });
}

// Only the first letter after an optional point decides: "Txyz" is true and "Fred" false; a double
// field stores true as -1.0 and false as 0.0.
TEST(FreeFormValue, LogicalWordsCountOnlyTheirFirstLetter) {
  expectCases({
      {"true\n", logical, std::int32_t{-1}},
      {".t\n", logical, std::int32_t{-1}},
      {"Txyz\n", logical, std::int32_t{-1}},
      {"t*5\n", logical, std::int32_t{-1}},
      {"F\n", real, 0.0},
      {".false.\n", real, 0.0},
      {"Fred\n", integer, std::int32_t{0}},
      {"f\n", logical, std::int32_t{0}},
      {".F\n", logical, std::int32_t{0}},
      {"t\n", real, -1.0},
      // A point followed by anything else is the start of a number.
      {".x\n", real, syntax},
  });
}

// Only the first part is stored, but the second must still be well formed and closed: ".5" or
// "2.5e-3" there is a syntax error, while "5.", "NaN" and "-inf" pass; data ending inside the pair
// is end of file, and nesting or a slash is a syntax error.
TEST(FreeFormValue, ParenthesisedPairsKeepTheirFirstPart) {
  expectCases({
      {"( 300.0 , 2.5e3 )\n", real, 300.0},
      {"(300.0,\n\n  -0)\n", real, 300.0},
      {"(\n300.0\n,\n0\n)\n", real, 300.0},
      {"(T, 0)\n", integer, std::int32_t{-1}},
      {"(2.5, -inf)\n", real, 2.5},
      {"(2.5, NaN)\n", real, 2.5},
      {"(7, 5.)\n", integer, std::int32_t{7}},
      {"(,5)\n", real, Unwritten{}},
      {"(2*,5)\n", real, Unwritten{}},
      {"(2*6,5)\n", real, 6.0},
      {"(NaN(1),5)\n", real, nan},
      {"(1e400, 0)\n", real, conversion},
      {"('a', 0)\n", real, conversion},
      {"(1, .5)\n", real, syntax},
      {"(1, 2.5e-3)\n", real, syntax},
      {"(1, 2.5e)\n", real, syntax},
      {"(1, x)\n", real, syntax},
      {"(1, )\n", real, syntax},
      {"(1 2)\n", real, syntax},
      {"(1, 2 3)\n", real, syntax},
      {"(1, 2\n", real, endOfFile},
      {"(1, 2", real, endOfFile},
      {"(1\n", real, endOfFile},
      {"(", real, endOfFile},
      {"(1,", real, endOfFile},
      {"(1, +", real, endOfFile},
      {"(1, 2e", real, endOfFile},
      {"((1,2),3)\n", real, syntax},
      {"(/,3)\n", real, syntax},
      {"('open\n", real, syntax},
  });
}

TEST(FreeFormValue, InfinityAndNanWords) {
  expectCases({
      {"inf\n", real, infinity},
      {"-Infinity\n", real, -infinity},
      {"+INFINITY\n", real, infinity},
      {"iNf,5\n", real, infinity},
      {"nan\n", real, nan},
      {"-NaN\n", real, nan},
      {"NaN(12)\n", real, nan},
      {"NaN(12)xyz\n", real, nan},
      {"NaN()\n", real, nan},
      {"NaN)\n", real, nan},
      {"Infin\n", real, conversion},
      {"Infx\n", real, conversion},
      {"NaNQ\n", real, conversion},
      {"N\n", real, conversion},
      {"NaN(12\n", real, conversion},
      {"NaN(1 2)\n", real, conversion},
      {"NaN(1,2)\n", real, conversion},
      {"Inf*2\n", real, conversion},
      {"Infinity\n", integer, conversion},
      {"NaN\n", integer, conversion},
      {"Infinity\n", logical, int32Min},
      {"-inf\n", logical, int32Min},
      {"NaN\n", logical, int32Min},
      {"Infx\n", logical, conversion},
      // I and N begin a word only first or after a first sign.
      {"1Inf\n", real, syntax},
      {"+-Inf\n", real, syntax},
  });
}

// The count must be a plain unsigned integer, else conversion error; a count followed by a blank,
// comma, slash, line end or the end of data leaves the field unwritten. Only the value after the
// last star counts: "2*3*4" gives 4.0.
TEST(FreeFormValue, RepeatCounts) {
  expectCases({
      {"3*(1,2)\n", real, 1.0},
      {"2*T\n", logical, std::int32_t{-1}},
      {"10*-7\n", integer, std::int32_t{-7}},
      {"2*3*4\n", real, 4.0},
      {"2*,\n", real, Unwritten{}},
      {"2*\t9\n", real, Unwritten{}},
      {"2*\r\n", real, Unwritten{}},
      {"2*", real, Unwritten{}},
      {"2*/\n", real, Unwritten{}},
      {"2*'x'\n", real, conversion},
      {"1.5*3\n", real, conversion},
      {"1e2*3\n", real, conversion},
      {"-2*3\n", real, conversion},
      {"+*3\n", real, syntax},
      {"1+*3\n", real, syntax},
      {"2**3\n", real, syntax},
      {"2*)\n", real, syntax},
      {"*\n", real, syntax},
  });
}

// Malformed runs of signs, points and exponent letters, and bytes outside the notation (control,
// zero, non-ASCII), are syntax errors; the second group uses only allowed characters in orders
// that make no number, which gives a conversion error instead.
TEST(FreeFormValue, NotationErrorsOfSignsPointsAndExponents) {
  expectCases({
      {"+-5\n", real, syntax},
      {"--5\n", real, syntax},
      {"1e+-5\n", real, syntax},
      {"1..5\n", real, syntax},
      {"1.5.\n", real, syntax},
      {"1e5e3\n", real, syntax},
      {"1d5q3\n", real, syntax},
      {"e5\n", real, syntax},
      {"D5\n", real, syntax},
      {"-e5\n", real, syntax},
      {"5-\n", real, syntax},
      {"1e-\n", real, syntax},
      {"-\n", real, syntax},
      {")\n", real, syntax},
      {"3;\n", real, syntax},
      {"3=\n", real, syntax},
      {"3_\n", real, syntax},
      {std::string("3\x01\n"), real, syntax},
      {std::string("3\0\n", 3), real, syntax},
      {"3\xe9\n", real, syntax},
      // Forms that pass the notation but are no number.
      {"1e5.0\n", real, conversion},
      {"1+1+1\n", real, conversion},
      {"1-5e3\n", real, conversion},
      {".e5\n", real, conversion},
      {"1e5.0\n", integer, conversion},
      {"1+5\n", integer, conversion},
  });
}

// Exponent letters E, D and Q all work, and a sign alone may start the exponent ("1.0-5"). Results
// round to the nearest double, ties to even; overflow past the largest double is a conversion
// error, underflow gives a signed zero.
TEST(FreeFormValue, NumbersAndTheirExponentForms) {
  expectCases({
      {"1.0-5\n", real, 0.00001},
      {"-2.5E+3\n", real, -2500.0},
      {"2.5d3\n", real, 2500.0},
      {"1Q-1\n", real, 0.1},
      {"+.25\n", real, 0.25},
      {"-0\n", real, -0.0},
      {"0.000\n", real, 0.0},
      {"-1e-400\n", real, -0.0},
      {"0.1\n", real, 0.1},
      {"9007199254740993\n", real, 9007199254740992.0},
      {"2.2250738585072011e-308\n", real, 2.2250738585072009e-308},
      {"1.7976931348623157e308\n", real, 1.7976931348623157e308},
      {"1.7976931348623159e308\n", real, conversion},
      {"4.9406564584124654e-324\n", real, 4.9406564584124654e-324},
      {"2.4703282292062328e-324\n", real, 4.9406564584124654e-324},
      {"2.4703282292062327e-324\n", real, 0.0},
      {"0." + std::string(400, '0') + "1e400\n", real, 0.1},
      {"1" + std::string(400, '0') + "e-400\n", real, 1.0},
      {"1e99999999999999999999999\n", real, conversion},
      {"1e-99999999999999999999999\n", real, 0.0},
      {"1e000000000000000000000002\n", real, 100.0},
  });
}

// A plain integer out of 32-bit range is a conversion error, but a form with point or exponent
// goes through a double, truncates toward zero ("-10.7" gives -10) and becomes int32Min when out
// of range, even for "-2147483649.0"; only an overflowing double is an error.
TEST(FreeFormValue, IntegerFieldRangeAndTruncation) {
  expectCases({
      {"-2147483648\n", integer, int32Min},
      {"2147483647\n", integer, std::int32_t{2147483647}},
      {"-2147483649\n", integer, conversion},
      {"99999999999999999999999\n", integer, conversion},
      {"+12\n", integer, std::int32_t{12}},
      {"0000000000000000000042\n", integer, std::int32_t{42}},
      {"-10.7\n", integer, std::int32_t{-10}},
      {"1e3\n", integer, std::int32_t{1000}},
      {"2147483647.9\n", integer, std::int32_t{2147483647}},
      {"-2147483648.9\n", integer, int32Min},
      {"-2147483649.0\n", integer, int32Min},
      {"-1e10\n", integer, int32Min},
      {"1e400\n", integer, conversion},
      {"1e-400\n", integer, std::int32_t{0}},
      // A logical field takes any number through a double.
      {"1+5\n", logical, std::int32_t{100000}},
      {"2147483648\n", logical, int32Min},
      {"-3.9\n", logical, std::int32_t{-3}},
      {"1e400\n", logical, conversion},
  });
}

// A closed quoted text in either quote mark, doubled quotes included, is a conversion error; an
// unclosed one, or one opened and closed by different marks, is a syntax error.
TEST(FreeFormValue, QuotedTextsAreRefused) {
  expectCases({
      {"\"300.0\"\n", real, conversion},
      {"'a\nb'\n", integer, conversion},
      {"'it''s'\n", logical, conversion},
      {"'300.0\n", real, syntax},
      {"'it''\n", real, syntax},
      {"\"mixed'\n", real, syntax},
  });
}

// Blank lines, tabs and carriage returns before the value are skipped, and a value may end at the
// end of data; blanks alone give end of file, and a byte order mark before the value is a syntax
// error.
TEST(FreeFormValue, BlanksLineEndsAndTheEndOfTheData) {
  expectCases({
      {"\n\n \t\r\n   42\n", real, 42.0},
      {"\n\n,\n", real, Unwritten{}},
      {"\t/5\n", integer, Unwritten{}},
      {"7", integer, std::int32_t{7}},
      {"7\r\r\n", integer, std::int32_t{7}},
      {"7\r", integer, std::int32_t{7}},
      {"\r7\n", integer, std::int32_t{7}},
      // A carriage return inside a line is a character of that line.
      {"7\rK\n", integer, syntax},
      {"", real, endOfFile},
      {" \t\r\n\n\r\n", real, endOfFile},
      {"\xef\xbb\xbf"
       "300.0\n",
       real, syntax},
  });
}

}  // namespace
}  // namespace emission
