// Sweeps without comparison columns: the table's bytes, row order and
// widths, and what stays in it when a run ends early.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "run_program.h"
#include "table_lines.h"

namespace emission::e2e {
namespace {

// Two temperatures (2000 and 3000 K, one step) by three fields (1e8 to 1e10 V/m, two steps, a
// factor of 10 apart) give a header and six rows. The leads show that temperature varies within
// each field. The header has 115 characters and each row 30.
TEST(SweepTable, RowsInFieldMajorOrderWithThreeColumns) {
  TemporaryDirectory dir;
  const ProgramRun run =
      runWithParameters(dir.path(), parameterFile("2000", "3000", "1", "1e8", "1e10", "2", "F", "4.5"));
  ASSERT_EQ(run.exitStatus, 0);
  const TableRecords table = recordsOf(tableIn(dir.path()));
  ASSERT_TRUE(table.valid);
  ASSERT_EQ(table.records.size(), 7u);
  EXPECT_EQ(table.records[0], headerRecord(" 4.5000"));
  EXPECT_EQ(table.records[0].size(), 115u);
  const std::vector<std::string> leads = {"2000    1.000E+08", "3000    1.000E+08", "2000    1.000E+09",
                                          "3000    1.000E+09", "2000    1.000E+10", "3000    1.000E+10"};
  for (std::size_t row = 0; row < leads.size(); ++row) {
    EXPECT_EQ(table.records[row + 1].size(), 30u);
    EXPECT_EQ(table.records[row + 1].substr(0, 17), leads[row]);
  }
  EXPECT_EQ(table.records[3], "2000    1.000E+09    3.304E+04");  // jMG of about 3.30445e4 A/m**2
}

// The old table is 5002 bytes; the new one must hold only the header and one row, with no leftover
// bytes of the old file.
TEST(SweepTable, LongerOldTableIsReplaced) {
  TemporaryDirectory dir;
  writeFile(dir.file("emission_TF.dat"), std::string(5000, 'x') + "\r\n");
  const ProgramRun run = runWithParameters(dir.path(), parameterFile("300", "300", "0", "5e9", "5e9", "0", "F", "4.5"));
  ASSERT_EQ(run.exitStatus, 0);
  EXPECT_EQ(tableIn(dir.path()), headerRecord(" 4.5000") + "\r\n" + " 300    5.000E+09    3.781E+09\r\n");
}

TEST(SweepTable, ReadOnlyTableEndsTheRunAndStaysUnchanged) {
  TemporaryDirectory dir;
  const std::string old = "protected results\r\n";
  writeFile(dir.file("emission_TF.dat"), old);
  ::chmod(dir.file("emission_TF.dat").c_str(), 0444);
  const ProgramRun run = runWithParameters(dir.path(), parameterFile("300", "300", "0", "5e9", "5e9", "0", "F", "4.5"));
  // Error 47 comes before any output, and there is no pause.
  EXPECT_EQ(run.exitStatus, 47);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "emrun: severe (47): write to READONLY file, unit 7, file " + canonicalPath(dir.path()) +
                         "/emission_TF.dat\r\n");
  EXPECT_EQ(tableIn(dir.path()), old);
}

TEST(SweepTable, AutomaticModeWithoutFieldsWritesTheHeaderOnly) {
  TemporaryDirectory dir;
  // Ewlo of 0 with a step count of -1 yields no field at all, so only the header line is written.
  const ProgramRun run = runWithParameters(dir.path(), parameterFile("300", "300", "0", "0", "1e9", "-1", "F", "4.5"));
  ASSERT_EQ(run.exitStatus, 0);
  EXPECT_EQ(tableIn(dir.path()), headerRecord(" 4.5000") + "\r\n");
}

TEST(SweepTable, StopInTheMiddleKeepsTheRowsWrittenSoFar) {
  // At Tw = 0 the Richardson-Schottky fields (below 10 V/m) give 0, while
  // the first Murphy-Good field cannot be integrated: the fourth point stops.
  TemporaryDirectory dir;
  // Fields from 2 to 32 V/m in four steps are 2, 4, 8, 16 and 32. The rows for 2, 4 and 8 are
  // written, and the run stops at 16 after the warning's pause.
  const ProgramRun run = runWithParameters(dir.path(), parameterFile("0", "0", "0", "2", "32", "4", "F", "4.5"));
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.out.find("Press Enter to continue\n \r\n Too many steps in qromb\r\n"), std::string::npos);
  EXPECT_EQ(run.out.find("The code terminated."), std::string::npos);
  const TableRecords table = recordsOf(tableIn(dir.path()));
  ASSERT_TRUE(table.valid);
  ASSERT_EQ(table.records.size(), 4u);
  EXPECT_EQ(table.records[1], "   0    2.000E+00    0.000E+00");
  EXPECT_EQ(table.records[3].substr(0, 4), "   0");
}

TEST(SweepTable, TemperaturesBeyondFourCharactersBecomeAsterisks) {
  TemporaryDirectory dir;
  // 9999.4 prints as 9999 in four characters, while 12000 needs five and prints as ****. A work
  // function of 123.4 is too wide for the header's seven-character field and prints as seven
  // asterisks.
  const ProgramRun run =
      runWithParameters(dir.path(), parameterFile("9999.4", "12000", "1", "1e9", "1e9", "0", "F", "123.4"));
  ASSERT_EQ(run.exitStatus, 0);
  const TableRecords table = recordsOf(tableIn(dir.path()));
  ASSERT_EQ(table.records.size(), 3u);
  EXPECT_EQ(table.records[0], headerRecord("*******"));
  EXPECT_EQ(table.records[1].substr(0, 4), "9999");
  EXPECT_EQ(table.records[2].substr(0, 4), "****");
}

TEST(SweepTable, EveryExampleProducesACompleteTable) {
  // Only the .dat files in the examples directory are run, and each must finish with status 0 and
  // no error text.
  for (const auto& entry : std::filesystem::directory_iterator(EMISSION_EXAMPLES_DIR)) {
    if (entry.path().extension() != ".dat") continue;
    TemporaryDirectory dir;
    const ProgramRun run = runWithParameters(dir.path(), fileContents(entry.path().string()));
    EXPECT_EQ(run.exitStatus, 0) << entry.path();
    EXPECT_EQ(run.err, "") << entry.path();
    const TableRecords table = recordsOf(tableIn(dir.path()));
    ASSERT_TRUE(table.valid) << entry.path();
    EXPECT_GT(table.records.size(), 1u) << entry.path();
    for (std::size_t row = 1; row < table.records.size(); ++row) {
      const std::size_t width = table.records[row].size();
      // Every row must have one of the table's three row widths.
      EXPECT_TRUE(width == 30 || width == 56 || width == 95) << entry.path() << " row " << row;
    }
  }
}

}  // namespace
}  // namespace emission::e2e
