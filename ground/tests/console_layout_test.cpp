/*
 * Tests the console statement layout, the 24-column number field and the file error text by
 * comparing exact bytes. The layout cases check line lengths against an 80-column limit. Each line
 * starts with one blank unless it starts with a number field, whose own leading blanks take that
 * place. One blank separates a number field from a following text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "ground/console.h"
#include "ground/fp_mode.h"

namespace emission {
namespace {

std::string textOf(std::size_t length, char fill = 'x') { return std::string(length, fill); }

// Splits the statement's bytes into lines, checking every line ends CR LF.
std::vector<std::string> linesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "unterminated line in: " << bytes;
    if (end == std::string::npos) break;
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::vector<std::size_t> lengthsOf(const std::vector<std::string>& lines) {
  std::vector<std::size_t> lengths;
  for (const auto& line : lines) lengths.push_back(line.size());
  return lengths;
}

// Even with no item, a statement writes a line holding the single leading blank.
TEST(ConsoleLayout, EmptyStatementWritesOneBlank) { EXPECT_EQ(layoutConsoleStatement({}), " \r\n"); }

TEST(ConsoleLayout, LineLengthsFollowTheFittingRules) {
  const std::string t42 = textOf(42), t50 = textOf(50), t29 = textOf(29), t30 = textOf(30);
  const std::string t55 = textOf(55), t57 = textOf(57), t80 = textOf(80), t70 = textOf(70);
  struct Case {
    const char* name;
    std::vector<ConsoleItem> items;
    std::vector<std::size_t> lengths;
  };
  // Traced lengths: 1+42+42 is 85, so the second text starts a new line, and each line is 43.
  // 1+50+29 is exactly 80 and fits, while 1+50+30 is 81 and splits. 24+1+55 is 80; with 57 the
  // field keeps its separator, giving 25, and the text moves to 1+57. A text of 80 is cut at 79
  // after its leading blank, then " Z". A number starting a line takes no blank, so its line is
  // 24.
  const std::vector<Case> cases = {
      {"two texts of 42", {t42, t42}, {43, 43}},
      {"50 and 29 fill one line", {t50, t29}, {80}},
      {"50 and 30 take two lines", {t50, t30}, {51, 31}},
      {"double then 55 fills one line", {1.0, t55}, {80}},
      {"double then 57 keeps its separator", {1.0, t57}, {25, 58}},
      {"text of 80 is split", {t80}, {80, 2}},
      {"double after a long text starts a line", {t70, 2.0}, {71, 24}},
      {"two doubles share a line without separator", {1.0, 2.0}, {48}},
      {"text after text gets no blank", {std::string_view("ab"), std::string_view("cd")}, {5}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lengthsOf(linesOf(layoutConsoleStatement(c.items))), c.lengths) << c.name;
  }
}

TEST(ConsoleLayout, SeparatorsAndLeadingBlanks) {
  EXPECT_EQ(layoutConsoleStatement({std::string_view("ab"), std::string_view("cd")}), " abcd\r\n");
  // The field's three leading blanks begin the line, and the added blank before the text makes 26
  // columns.
  EXPECT_EQ(layoutConsoleStatement({1.0, std::string_view("x")}), "   1.00000000000000      x\r\n");
  const std::string t57 = textOf(57);
  const auto lines = linesOf(layoutConsoleStatement({1.0, t57}));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "   1.00000000000000      ");  // field, then the separating blank
  EXPECT_EQ(lines[1], " " + t57);
  const auto split = linesOf(layoutConsoleStatement({textOf(79) + "Z"}));
  EXPECT_EQ(split.back(), " Z");
}

TEST(ConsoleLayout, EmissionWarningLines) {
  const std::string bytes = layoutConsoleStatement(
      {"Warning from subroutine Emission: the ", "Schottky correction for Ew=", 1.4e10, " exceeds the work function. ",
       "The Richardson-Schottky and Fowler-Nordheim formulas are ",
       "surely invalid. Note that evaluation of jRS for Tw=300K and ", "Ew >~3.1E11 V/m may result in overflow."});
  EXPECT_EQ(bytes,
            " Warning from subroutine Emission: the Schottky correction for Ew=\r\n"
            "   14000000000.0000       exceeds the work function. \r\n"
            " The Richardson-Schottky and Fowler-Nordheim formulas are \r\n"
            " surely invalid. Note that evaluation of jRS for Tw=300K and \r\n"
            " Ew >~3.1E11 V/m may result in overflow.\r\n");
}

TEST(ConsoleNumberField, FixedAndExponentForms) {
  const std::vector<std::pair<double, std::string>> cases = {
      {1.0, "   1.00000000000000     "},
      {1.4e10, "   14000000000.0000     "},
      {0.1, "  0.100000000000000     "},
      {-2.5, "  -2.50000000000000     "},
      {123456789012345.0, "   123456789012345.     "},
      {99999.99999999999, "   100000.000000000     "},
      {1e15, "  1.000000000000000E+015"},
      {0.09, "  9.000000000000000E-002"},
      {999999999999999.9, "  9.999999999999999E+014"},
      {0.0, "  0.000000000000000E+000"},
      {-0.0, "  0.000000000000000E+000"},
      {-1e-300, " -1.000000000000000E-300"},
      {0.09999999999999999, "  0.100000000000000     "},  // rounds up into the fixed form
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(consoleNumberField(value), expected) << value;
  }
}

TEST(ConsoleNumberField, SubnormalDigitsSurviveTheFlushToZeroMode) {
  // The test runs in a child process because the mode stays on the thread; the expected digits
  // show that the field reads the subnormal's true value, not zero.
  const auto renderInFlushMode = [] {
    setFlushToZeroMode();
    const bool right = consoleNumberField(std::numeric_limits<double>::denorm_min()) == "  4.940656458412465E-324";
    std::exit(right ? 0 : 1);
  };
  EXPECT_EXIT(renderInFlushMode(), testing::ExitedWithCode(0), "");
}

TEST(FileErrorText, FillsUnitAndPath) {
  // The pattern gets no unit from the caller; the expected text shows that fileErrorText fills in
  // 7.
  EXPECT_EQ(fileErrorText("file not found, unit %d, file %s", "/w/input_emission_TF.dat"),
            "file not found, unit 7, file /w/input_emission_TF.dat");
}

}  // namespace
}  // namespace emission
