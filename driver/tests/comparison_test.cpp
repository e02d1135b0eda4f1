/*
 * Tests the console warning of Emission and the row values of the sweep. The warning's text is
 * checked byte for byte, CRLF endings included. Further cases put the work function on either side
 * of the Schottky lowering, using two coefficients that differ in the last digit. They check that
 * the currents equal classicalCurrents whether or not the warning is written, and that
 * sweepRowValues gives two, four or seven columns.
 */
#include "driver/comparison.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "driver/schottky.h"
#include "physics/physical_constants.h"
#include "tests/support/test_support.h"

namespace emission {
namespace {

constexpr double schottkyCoefficient = 3.794687303e-5;
// Slightly smaller than schottkyCoefficient, so an Af just above the driver's lowering still lies
// at or below this file's lowering.
constexpr double driverSchottkyCoefficient = 3.794687302e-5;

using testing_support::captureStdout;

TEST(EmissionWarning, WritesTheExactConsoleLines) {
  const std::string written = captureStdout([] { writeEmissionWarning(1.4e10); });
  EXPECT_EQ(written,
            " Warning from subroutine Emission: the Schottky correction for Ew=\r\n"
            "   14000000000.0000       exceeds the work function. \r\n"
            " The Richardson-Schottky and Fowler-Nordheim formulas are \r\n"
            " surely invalid. Note that evaluation of jRS for Tw=300K and \r\n"
            " Ew >~3.1E11 V/m may result in overflow.\r\n");
}

TEST(Emission, WarnsExactlyWhenTheLoweringReachesTheWorkFunction) {
  const double Ew = 1.4e10;
  const double lowering = std::sqrt(Ew) * schottkyCoefficient;
  struct Case {
    double Af;
    bool warns;
  };
  const Case cases[] = {
      {4.5, false},
      {lowering, true},
      {std::nextafter(lowering, 10.0), false},
      {3.0, true},
      // Between the driver's lowering and this one: the driver calls
      // Emission there, and the warning is written.
      {std::nextafter(std::sqrt(Ew) * driverSchottkyCoefficient, 10.0), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Af=" << c.Af);
    ClassicalCurrents fromEmission{};
    const std::string written = captureStdout([&] { fromEmission = Emission(Ew, 2000.0, c.Af); });
    EXPECT_EQ(written.empty(), !c.warns);
    if (c.warns) {
      EXPECT_NE(written.find("Ew=\r\n   14000000000.0000       exceeds"), std::string::npos);
    }
    // The values are computed whether or not the warning is written.
    const ClassicalCurrents pure = classicalCurrents(Ew, 2000.0, c.Af);
    EXPECT_EQ(fromEmission.jRS, pure.jRS);
    EXPECT_EQ(fromEmission.jR, pure.jR);
    EXPECT_EQ(fromEmission.jFN, pure.jFN);
  }
}

TEST(SweepRowValues, FormsTheRowOfEachKindAndWarnsOnlyWhenComparing) {
  const double Ew = 1.4e10;
  const double jMG = 2.5e9;
  // Just above the driver's lowering: seven columns, with Emission's warning.
  const double AfWarned = std::nextafter(std::sqrt(Ew) * driverSchottkyCoefficient, 10.0);
  struct Case {
    double Af;
    bool compare;
    std::size_t count;
    bool warns;
  };
  const Case cases[] = {
      {AfWarned, false, 2, false},
      {4.5, true, 7, false},
      {AfWarned, true, 7, true},
      {3.0, true, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Af=" << c.Af << " compare=" << c.compare);
    ComparisonRow row;
    const std::string written = captureStdout([&] { row = sweepRowValues(Ew, 2000.0, jMG, c.Af, c.compare); });
    EXPECT_EQ(written.empty(), !c.warns);
    ASSERT_EQ(row.columns().size(), c.count);
    EXPECT_EQ(row.values[0], Ew);
    EXPECT_EQ(row.values[1], jMG);
  }
}

}  // namespace
}  // namespace emission
