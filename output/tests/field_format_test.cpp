#include "output/field_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>

#include "ground/fp_mode.h"

namespace emission {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double largest = std::numeric_limits<double>::max();
constexpr double smallestSubnormal = std::numeric_limits<double>::denorm_min();
constexpr double largestSubnormal = 2.2250738585072009e-308;
constexpr double smallestNormal = std::numeric_limits<double>::min();

std::string describe(double value, int width, int digits) {
  std::ostringstream text;
  text << std::setprecision(17) << value << " in width " << width << " with " << digits << " digits";
  return text.str();
}

TEST(IntField, RightJustifiesOrFillsWithAsterisks) {
  struct Case {
    std::int32_t value;
    int width;
    const char* expected;
  };
  const Case cases[] = {
      {0, 4, "   0"},
      {-5, 4, "  -5"},
      {9999, 4, "9999"},
      {-999, 4, "-999"},
      {10000, 4, "****"},
      {-1000, 4, "****"},
      {std::numeric_limits<std::int32_t>::min(), 4, "****"},
      {std::numeric_limits<std::int32_t>::min(), 11, "-2147483648"},
      {std::numeric_limits<std::int32_t>::max(), 11, " 2147483647"},
      {1500, 4, "1500"},
      {300, 4, " 300"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(intField(c.value, c.width), c.expected) << c.value << " in width " << c.width;
  }
}

TEST(TextField, RightJustifiesOrKeepsTheFirstCharacters) {
  struct Case {
    const char* text;
    int width;
    const char* expected;
  };
  const Case cases[] = {
      {"Ew(V/m)", 12, "     Ew(V/m)"},          {"Tw(K)", 5, "Tw(K)"},
      {"abcdefghijklmno", 13, "abcdefghijklm"}, {"", 5, "     "},
      {"Af (eV) =", 13, "    Af (eV) ="},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(textField(c.text, c.width), c.expected) << '"' << c.text << "\" in " << c.width;
  }
}

struct RealCase {
  double value;
  int width;
  int digits;
  const char* expected;
};

const RealCase fixedCases[] = {
    // F7.4 as the header uses it.
    {4.5, 7, 4, " 4.5000"},
    {12.3456, 7, 4, "12.3456"},
    {10.0, 7, 4, "10.0000"},
    {9.5, 7, 4, " 9.5000"},
    {-0.5, 7, 4, "-0.5000"},
    {-1.5, 7, 4, "-1.5000"},
    {-9.99994, 7, 4, "-9.9999"},
    {-9.99999, 7, 4, "*******"},
    {-10.0, 7, 4, "*******"},
    {99.99995, 7, 4, "99.9999"},  // stored just below the decimal tie
    {99.99996, 7, 4, "*******"},
    {100.0, 7, 4, "*******"},
    {1234.5, 7, 4, "*******"},
    {123.4, 7, 4, "*******"},
    {largest, 7, 4, "*******"},
    {-largest, 7, 4, "*******"},
    // Exact ties go to the even digit.
    {0.03125, 7, 4, " 0.0312"},
    {0.09375, 7, 4, " 0.0938"},
    // Whatever rounds to zero has no sign.
    {0.0, 7, 4, " 0.0000"},
    {-0.0, 7, 4, " 0.0000"},
    {-0.00001, 7, 4, " 0.0000"},
    {-0.00004, 7, 4, " 0.0000"},
    {-0.00006, 7, 4, "-0.0001"},
    {-smallestSubnormal, 7, 4, " 0.0000"},
    {smallestSubnormal, 7, 4, " 0.0000"},
    // Special values are words at the right.
    {nan, 7, 4, "    NaN"},
    {infinity, 7, 4, "    Inf"},
    {-infinity, 7, 4, "   -Inf"},
    {infinity, 8, 4, "Infinity"},
    {-infinity, 8, 4, "    -Inf"},
    {-infinity, 9, 4, "-Infinity"},
    {infinity, 3, 1, "Inf"},
    {-infinity, 3, 1, "***"},
    {nan, 3, 1, "NaN"},
    {nan, 2, 0, "**"},
    // The "0" before the point only when the field has room for it.
    {0.5, 6, 4, "0.5000"},
    {0.5, 5, 4, ".5000"},
    {-0.5, 6, 4, "-.5000"},
    {-0.5, 5, 4, "*****"},
    // No digits after the point: the point stays, ties go to even.
    {12.5, 4, 0, " 12."},
    {13.5, 4, 0, " 14."},
};

const RealCase sciCases[] = {
    {123450.0, 13, 3, "    1.234E+05"},
    {-123450.0, 13, 3, "   -1.234E+05"},
    {123550.0, 13, 3, "    1.236E+05"},
    {1.0, 13, 3, "    1.000E+00"},
    {0.125, 13, 3, "    1.250E-01"},
    // Exact ties go to the even digit; near-ties round by the stored value.
    {1.0625, 13, 3, "    1.062E+00"},
    {1.1875, 13, 3, "    1.188E+00"},
    {9.9995, 13, 3, "    9.999E+00"},
    {1.2345, 13, 3, "    1.234E+00"},
    // A carry out of the first digit raises the exponent.
    {9.9996, 13, 3, "    1.000E+01"},
    {9.9996e99, 13, 3, "    1.000+100"},
    {9.9996e-101, 13, 3, "    1.000-100"},
    // Exponents of two digits keep the letter, three digits replace it.
    {1e99, 13, 3, "    1.000E+99"},
    {1e-99, 13, 3, "    1.000E-99"},
    {1e100, 13, 3, "    1.000+100"},
    {1.5e-100, 13, 3, "    1.500-100"},
    {-2.5e-300, 13, 3, "   -2.500-300"},
    {largest, 13, 3, "    1.798+308"},
    {-largest, 13, 3, "   -1.798+308"},
    {-3e-7, 13, 3, "   -3.000E-07"},
    // Subnormals have their own digits.
    {smallestSubnormal, 13, 3, "    4.941-324"},
    {-smallestSubnormal, 13, 3, "   -4.941-324"},
    {largestSubnormal, 13, 3, "    2.225-308"},
    {smallestNormal, 13, 3, "    2.225-308"},
    // Zeros carry no sign.
    {0.0, 13, 3, "    0.000E+00"},
    {-0.0, 13, 3, "    0.000E+00"},
    // Special values stand at the left behind one blank.
    {nan, 13, 3, " NaN         "},
    {-nan, 13, 3, " NaN         "},
    {infinity, 13, 3, " Infinity    "},
    {-infinity, 13, 3, " -Infinity   "},
    {nan, 3, 3, "***"},
    // Other shapes.
    {5.0, 8, 0, "  5.E+00"},
    {1.0, 8, 3, "********"},
    {-1.0, 10, 3, "-1.000E+00"},
    {1.0, 10, 3, " 1.000E+00"},
};

void expectFixedCases() {
  for (const RealCase& c : fixedCases) {
    EXPECT_EQ(fixedField(c.value, c.width, c.digits), c.expected) << describe(c.value, c.width, c.digits);
  }
}

void expectSciCases() {
  for (const RealCase& c : sciCases) {
    EXPECT_EQ(sciField(c.value, c.width, c.digits), c.expected) << describe(c.value, c.width, c.digits);
  }
}

TEST(FixedField, RendersEveryCase) { expectFixedCases(); }

TEST(SciField, RendersEveryCase) { expectSciCases(); }

TEST(FixedField, RendersEveryCaseWithSubnormalsFlushed) {
  // The program runs with subnormals flushed; the fields must come out the
  // same in that mode.
  const FlushToZeroScope mode;
  expectFixedCases();
  EXPECT_TRUE(flushToZeroModeIsSet());
}

TEST(SciField, RendersEveryCaseWithSubnormalsFlushed) {
  const FlushToZeroScope mode;
  expectSciCases();
  // The renderer restores the mode it found.
  EXPECT_TRUE(flushToZeroModeIsSet());
}

TEST(RealFields, HoldAllDigitsUpToTheLimit) {
  const std::string widest = fixedField(-largest, 375, maxDigitsAfterPoint);
  EXPECT_EQ(widest.substr(0, 18), "-17976931348623157");
  std::string pointAndZeros(maxDigitsAfterPoint + 1, '0');
  pointAndZeros.front() = '.';
  EXPECT_EQ(widest.substr(310), pointAndZeros);
  EXPECT_EQ(sciField(-smallestSubnormal, 71, maxDigitsAfterPoint).substr(0, 17), "-4.94065645841246");
  EXPECT_EQ(fixedField(1.0, 80, maxDigitsAfterPoint + 1), std::string(80, '*'));
  EXPECT_EQ(sciField(1.0, 80, maxDigitsAfterPoint + 1), std::string(80, '*'));
}

}  // namespace
}  // namespace emission
