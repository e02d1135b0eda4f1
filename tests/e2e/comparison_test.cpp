// Sweeps with comparison columns: the eight- and five-column rows and the
// warning of the classical formulas.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>

#include "run_program.h"
#include "table_lines.h"

namespace emission::e2e {
namespace {

// std::to_chars without a format gives the shortest text that reads back as the same double, so
// Af's last digits reach the parameter file intact and keep it on the intended side of the bounds
// below.
std::string shortest(double value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

// Written with CRLF endings and trailing spaces, as the program writes them; one copy is expected
// per row.
const std::string kEmissionWarning1e10 =
    " Warning from subroutine Emission: the Schottky correction for Ew=\r\n"
    "   10000000000.0000       exceeds the work function. \r\n"
    " The Richardson-Schottky and Fowler-Nordheim formulas are \r\n"
    " surely invalid. Note that evaluation of jRS for Tw=300K and \r\n"
    " Ew >~3.1E11 V/m may result in overflow.\r\n";

TEST(ComparisonColumns, EightColumnsSwitchToFiveWhereDelAfReachesAf) {
  TemporaryDirectory dir;
  writeFile(dir.file("input_emission_TF.dat"), parameterFile("2000", "2000", "0", "1e9", "2e10", "4", "T", "4.5"));
  const ProgramRun run = runProgram(dir.path(), "\n\n");
  ASSERT_EQ(run.exitStatus, 0);
  const TableRecords table = recordsOf(tableIn(dir.path()));
  ASSERT_TRUE(table.valid);
  ASSERT_EQ(table.records.size(), 6u);
  // 95 characters are Tw's 4 plus seven fields of 13 each; five columns leave 4 + 4 × 13 = 56.
  for (std::size_t row = 1; row <= 4; ++row) EXPECT_EQ(table.records[row].size(), 95u) << row;
  EXPECT_EQ(table.records[5].size(), 56u);
  // The last row, at 2e10 V/m, is the one where Del_Af reaches Af.
  EXPECT_EQ(table.records[5].substr(0, 17), "2000    2.000E+10");
  // 2000 K, 1e9 V/m: jMG 3.30445e4, Del_Af 1.19998, and the ratios of
  // jH 3.18152e4, jR 22.2077, jRS 2.34009e4 and jFN 1.26116e-14 to it.
  EXPECT_EQ(table.records[1],
            "2000    1.000E+09    3.304E+04    1.200E+00    9.628E-01    6.721E-04    7.082E-01    3.817E-19");
}

TEST(ComparisonColumns, LowFieldsCompareRichardsonSchottkyWithItself) {
  TemporaryDirectory dir;
  writeFile(dir.file("input_emission_TF.dat"), parameterFile("1500", "2500", "2", "1", "9", "3", "T", "4.5"));
  const ProgramRun run = runProgram(dir.path(), "");
  ASSERT_EQ(run.exitStatus, 0);
  const TableRecords table = recordsOf(tableIn(dir.path()));
  ASSERT_EQ(table.records.size(), 13u);
  for (std::size_t row = 1; row < table.records.size(); ++row) {
    ASSERT_EQ(table.records[row].size(), 95u);
    // Offset 4 + 5 × 13 is the sixth field after Tw, the ratio jRS/jMG; at these fields it reads
    // exactly 1.000 on every row.
    EXPECT_EQ(table.records[row].substr(4 + 5 * 13, 13), "    1.000E+00") << row;
  }
}

TEST(ComparisonColumns, WindowBetweenTheTwoSchottkyCoefficientsWarnsBeforeEveryRow) {
  const double Ew = 1e10;
  const double Af = 3.7946873025;
  // sqrt(1e10) = 1e5, so Af = 3.7946873025 lies strictly above 3.794687302 and at most
  // 3.794687303, between the two coefficients' products.
  ASSERT_LT(std::sqrt(Ew) * 3.794687302e-5, Af);
  ASSERT_LE(Af, std::sqrt(Ew) * 3.794687303e-5);
  TemporaryDirectory dir;
  writeFile(dir.file("input_emission_TF.dat"),
            parameterFile("2000", "2500", "1", shortest(Ew), shortest(Ew), "0", "T", shortest(Af)));
  const ProgramRun run = runProgram(dir.path(), "");
  ASSERT_EQ(run.exitStatus, 0);
  // Both rows warn, yet both keep eight columns: the warning and the switch to five columns are
  // decided by different coefficients.
  EXPECT_EQ(run.out, kEmissionWarning1e10 + kEmissionWarning1e10 + " The code terminated.\r\nPress Enter to exit\n");
  const TableRecords table = recordsOf(tableIn(dir.path()));
  ASSERT_EQ(table.records.size(), 3u);
  EXPECT_EQ(table.records[1].size(), 95u);
  EXPECT_EQ(table.records[2].size(), 95u);
}

TEST(ComparisonColumns, DelAfEqualToAfGivesFiveColumnsAndTheSecondWarning) {
  const double Ew = 1e10;
  // Af equals the lower product exactly, so Del_Af reaches Af.
  const double Af = std::sqrt(Ew) * 3.794687302e-5;
  TemporaryDirectory dir;
  writeFile(dir.file("input_emission_TF.dat"),
            parameterFile("2000", "2000", "0", shortest(Ew), shortest(Ew), "0", "T", shortest(Af)));
  const ProgramRun run = runProgram(dir.path(), "");
  ASSERT_EQ(run.exitStatus, 0);
  EXPECT_EQ(occurrences(run.out, "Warning: the Schottky correction"), 1u);
  // Only the program's own warning appears; the subroutine's does not.
  EXPECT_EQ(occurrences(run.out, "Emission"), 0u);
  const TableRecords table = recordsOf(tableIn(dir.path()));
  ASSERT_EQ(table.records.size(), 2u);
  EXPECT_EQ(table.records[1].size(), 56u);
}

TEST(ComparisonColumns, NegativeAndUndefinedRatiosAreWrittenAsTheyCome) {
  TemporaryDirectory dir;
  // 300 K at 1e8 V/m lies between the roots of the jH denominator (jH < 0);
  // at 0 K below 10 V/m every density is 0 and every ratio 0/0.
  writeFile(dir.file("input_emission_TF.dat"), parameterFile("300", "300", "0", "1e8", "1e8", "0", "T", "4.5"));
  ASSERT_EQ(runProgram(dir.path(), "").exitStatus, 0);
  const TableRecords negative = recordsOf(tableIn(dir.path()));
  ASSERT_EQ(negative.records.size(), 2u);
  // Field 3 (jH/jMG) starts at 4 + 3 × 13; its first non-blank sits at position 3, where the minus
  // sign of a negative ratio goes.
  EXPECT_EQ(negative.records[1].substr(4 + 3 * 13, 13).find_first_not_of(' '), 3u);
  EXPECT_EQ(negative.records[1][4 + 3 * 13 + 3], '-');

  // The same directory is reused: the parameter file is rewritten and the second run overwrites
  // the table.
  writeFile(dir.file("input_emission_TF.dat"), parameterFile("0", "0", "0", "5", "5", "0", "T", "4.5"));
  ASSERT_EQ(runProgram(dir.path(), "").exitStatus, 0);
  const TableRecords undefined = recordsOf(tableIn(dir.path()));
  ASSERT_EQ(undefined.records.size(), 2u);
  // Del_Af = sqrt(5) × 3.7947e-5 ≈ 8.485e-5; jMG is 0, so each ratio is 0/0, written as NaN and
  // padded to the field's 13 characters.
  EXPECT_EQ(undefined.records[1],
            "   0    5.000E+00    0.000E+00    8.485E-05 NaN          NaN          NaN          NaN         ");
}

}  // namespace
}  // namespace emission::e2e
