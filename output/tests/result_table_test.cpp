/*
 * Checks the record text the formatters build, the mapping of open failures to error numbers, and
 * the file the table leaves on disk. The record tests call the formatters only and touch no file.
 * The fixture tests run the calls in the order a run uses them: open, header, rows, close. They
 * then read the file back, so each expected string must match byte for byte, CR LF included.
 */
#include "output/result_table.h"
#include "ground/file_open_errors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <limits>
#include <string>
#include <vector>

#include "output/tests/table_directory.h"

namespace emission {
namespace {

// Titles in widths 5, 12 and seven times 13 fill 108 characters, and Af in F7.4 takes the last 7,
// for 115 in all.
const std::string exampleHeader =
    "Tw(K)     Ew(V/m)  jMG(A/m**2)   Del_Af(eV)       jH/jMG       jR/jMG      jRS/jMG      "
    "jFN/jMG    Af (eV) = 4.5000";
// "Eight columns" counts Tw plus the seven values. The three- and five-column rows take 2 and 4
// values, the other sizes a row may have.
const std::string eightColumnRow =
    "1500    1.000E+09    2.500E+05    1.200E+00    9.800E-01    1.050E+00    7.500E-01    "
    "1.500E-03";
const std::string threeColumnRow = " 300    1.000E+09    0.000E+00";
const std::string fiveColumnRow = "1500    2.000E+10    3.000E+09    5.366E+00    5.000E-01";

constexpr std::array<double, 7> eightColumnValues{1.0e9, 2.5e5, 1.2, 0.98, 1.05, 0.75, 0.0015};
constexpr std::array<double, 2> threeColumnValues{1.0e9, 0.0};
constexpr std::array<double, 4> fiveColumnValues{2.0e10, 3.0e9, 5.366, 0.5};

TEST(TableRecords, HeaderHasTheTitlesAndAf) {
  EXPECT_EQ(tableHeaderRecord(4.5), exampleHeader);
  // 115 is also the static_assert in the table's own code; a title change must keep both equal.
  EXPECT_EQ(tableHeaderRecord(4.5).size(), 115u);
  // Af too wide for F7.4 fills its field with asterisks; nothing else changes.
  EXPECT_EQ(tableHeaderRecord(123.4), exampleHeader.substr(0, 108) + "*******");
  EXPECT_EQ(tableHeaderRecord(-0.00004).substr(108), " 0.0000");
}

TEST(TableRecords, RowsOfEachKind) {
  EXPECT_EQ(tableRowRecord(1500, eightColumnValues), eightColumnRow);
  EXPECT_EQ(tableRowRecord(300, threeColumnValues), threeColumnRow);
  EXPECT_EQ(tableRowRecord(1500, fiveColumnValues), fiveColumnRow);
  // Each row length is 4 + 13·n: n=7 gives 95, n=2 gives 30, n=4 gives 56.
  EXPECT_EQ(eightColumnRow.size(), 95u);
  EXPECT_EQ(threeColumnRow.size(), 30u);
  EXPECT_EQ(fiveColumnRow.size(), 56u);
}

TEST(TableRecords, RowFieldsOverflowOrHoldSpecialValues) {
  constexpr double infinity = std::numeric_limits<double>::infinity();
  const std::array<double, 4> values{1.0e9, 0.0, infinity, std::numeric_limits<double>::quiet_NaN()};
  // 12000 needs five characters, so the I4 field turns to "****". Infinity and NaN stand at the
  // left of their 13-character fields behind one blank.
  EXPECT_EQ(tableRowRecord(12000, values), "****    1.000E+09    0.000E+00 Infinity     NaN         ");
  EXPECT_EQ(tableRowRecord(-1000, threeColumnValues).substr(0, 4), "****");
  EXPECT_EQ(tableRowRecord(-999, threeColumnValues).substr(0, 4), "-999");
}

// Numbers as the failure tests expect them in the report, e.g. ENOENT gives 29 "file not found"
// and EISDIR gives 30 "open failure".
TEST(OpenErrorNumber, MapsTheOperatingSystemsFailures) {
  struct Case {
    int systemError;
    int errorNumber;
  };
  const Case cases[] = {
      {ENOENT, 29}, {ENOTDIR, 29}, {EACCES, 9},  {EPERM, 9},   {EROFS, 9},    {ENAMETOOLONG, 43},
      {EEXIST, 10}, {ENXIO, 42},   {ENODEV, 42}, {EISDIR, 30}, {ETXTBSY, 30}, {EMFILE, 30},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(openErrorNumber(c.systemError), c.errorNumber) << "errno " << c.systemError;
  }
}

using ResultTableFile = TableDirectory;

TEST_F(ResultTableFile, HoldsHeaderAndRowsEachEndedByCrLf) {
  ResultTable table = openResultTable(FileConnection());
  // The full path is the working directory joined with the file name.
  EXPECT_EQ(table.connection().fullPath(), (directory_ / "emission_TF.dat").string());
  writeTableHeader(table, 4.5);
  writeTableRow(table, 1500, eightColumnValues);
  writeTableRow(table, 1500, fiveColumnValues);
  // Every row is in the file the moment it has been written.
  EXPECT_EQ(readFile("emission_TF.dat"), exampleHeader + "\r\n" + eightColumnRow + "\r\n" + fiveColumnRow + "\r\n");
  writeTableRow(table, 300, threeColumnValues);
  closeResultTable(std::move(table));
  EXPECT_EQ(readFile("emission_TF.dat"),
            exampleHeader + "\r\n" + eightColumnRow + "\r\n" + fiveColumnRow + "\r\n" + threeColumnRow + "\r\n");
}

// The open uses no O_TRUNC, so the 5000 bytes stay until the header write. After it, the file is
// cut at the current position, 115 + 2 = 117 bytes.
TEST_F(ResultTableFile, ReplacesALongerExistingTable) {
  const std::string older(5000, 'x');
  writeFile("emission_TF.dat", older);
  ResultTable table = openResultTable(FileConnection());
  // Opening alone leaves the old table as it was.
  EXPECT_EQ(readFile("emission_TF.dat"), older);
  writeTableHeader(table, 4.5);
  EXPECT_EQ(readFile("emission_TF.dat"), exampleHeader + "\r\n");
  writeTableRow(table, 300, threeColumnValues);
  closeResultTable(std::move(table));
  EXPECT_EQ(readFile("emission_TF.dat"), exampleHeader + "\r\n" + threeColumnRow + "\r\n");
}

TEST_F(ResultTableFile, EmptySweepLeavesOnlyTheHeader) {
  // The mask is set only around the open and restored at once, so the created mode is 0666 & ~022
  // = 0644.
  const mode_t previousMask = ::umask(022);
  ResultTable table = openResultTable(FileConnection());
  ::umask(previousMask);
  EXPECT_FALSE(table.connection().readOnly());
  writeTableHeader(table, 123.4);
  closeResultTable(std::move(table));
  EXPECT_EQ(readFile("emission_TF.dat"), exampleHeader.substr(0, 108) + "*******\r\n");
  // A new table is created readable and writable for all, less the umask.
  struct stat status {};
  ASSERT_EQ(::stat("emission_TF.dat", &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u);
}

TEST_F(ResultTableFile, ReleasesTheParameterFileBeforeOpening) {
  const std::string parameters = "300.\n";
  writeFile("input_emission_TF.dat", parameters);
  const int parameterFd = ::open("input_emission_TF.dat", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(parameterFd, 0);
  // The parameter connection is marked read-only; the table must not inherit that, and the
  // parameter file must stay unchanged.
  ResultTable table = openResultTable(FileConnection(parameterFd, fullPathOf("input_emission_TF.dat"), true));
  // The table is opened after the parameter file's descriptor was closed, so
  // it gets the same, lowest free number.
  EXPECT_EQ(table.connection().fd(), parameterFd);
  EXPECT_FALSE(table.connection().readOnly());
  closeResultTable(std::move(table));
  EXPECT_EQ(readFile("input_emission_TF.dat"), parameters);
}

// Without write bits, a non-root open falls back to read-only. For root, the fstat check on the
// permission bits marks it read-only. Either way nothing is written and "old" survives the close.
TEST_F(ResultTableFile, ExistingFileWithoutWritePermissionIsConnectedReadOnly) {
  writeFile("emission_TF.dat", "old");
  ASSERT_EQ(::chmod("emission_TF.dat", 0444), 0);
  ResultTable table = openResultTable(FileConnection());
  EXPECT_TRUE(table.connection().readOnly());
  closeResultTable(std::move(table));
  EXPECT_EQ(readFile("emission_TF.dat"), "old");
}

}  // namespace
}  // namespace emission
