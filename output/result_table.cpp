#include "output/result_table.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <utility>

#include "ground/console.h"
#include "ground/descriptor_write.h"
#include "ground/file_open_errors.h"
#include "output/field_format.h"

namespace emission {

namespace {

constexpr std::string_view recordEnd = "\r\n";

// Error numbers and messages of the run-time error report for the table.
constexpr int closeFailureError = 28;
constexpr int writeFailureError = 38;
constexpr int writeToReadonlyFileError = 47;
constexpr int lockedByAnotherRunError = 52;

constexpr std::string_view writeToReadonlyFileText = "write to READONLY file, unit %d, file %s";
constexpr std::string_view writeFailureText = "error during write, unit %d, file %s";
constexpr std::string_view closeFailureText = "CLOSE error, unit %d, file %s";
constexpr std::string_view lockedByAnotherRunText = "file locked by another run, unit %d, file %s";

// A file without any write permission bit is read-only for this program,
// even for a user whom the system would let write it.
bool markedReadOnly(int fd) {
  struct stat status {};
  constexpr mode_t anyWritePermission = S_IWUSR | S_IWGRP | S_IWOTH;
  return ::fstat(fd, &status) == 0 && (status.st_mode & anyWritePermission) == 0;
}

[[noreturn]] void reportTableError(int errorNumber, std::string_view pattern, const FileConnection& connection,
                                   std::optional<int> systemError) {
  reportFileError(errorNumber, fileErrorText(pattern, connection.fullPath()), systemError);
}

struct HeaderTitle {
  std::string_view text;
  int width;
};

constexpr std::array<HeaderTitle, 9> headerTitles{{
    {"Tw(K)", 5},
    {"Ew(V/m)", 12},
    {"jMG(A/m**2)", 13},
    {"Del_Af(eV)", 13},
    {"jH/jMG", 13},
    {"jR/jMG", 13},
    {"jRS/jMG", 13},
    {"jFN/jMG", 13},
    {"Af (eV) =", 13},
}};
constexpr int headerAfWidth = 7;
constexpr int headerAfDigits = 4;

constexpr std::size_t headerLength() {
  std::size_t length = headerAfWidth;
  for (const HeaderTitle& title : headerTitles) length += static_cast<std::size_t>(title.width);
  return length;
}
static_assert(headerLength() == 115, "the header record is 115 characters wide");

}  // namespace

ResultTable openResultTable(FileConnection parameterFile) {
  // Unit 7 is released first. The parameter file was only read, so a failed
  // close of it loses nothing.
  parameterFile.close();

  std::string fullPath = fullPathOf(resultTableFileName);
  const std::string name(resultTableFileName);
  struct stat existing {};
  const bool existed = ::stat(name.c_str(), &existing) == 0;

  // No O_TRUNC: an existing table keeps its contents until the header has
  // been written, and is cut behind it then.
  constexpr mode_t readWriteForAll = 0666;
  const OpenedFile opened = openReadWriteOrReadOnly(name, O_CREAT, readWriteForAll);
  if (opened.fd < 0) {
    const int errorNumber = openErrorNumber(opened.systemError);
    reportFileError(errorNumber, fileErrorText(openErrorPattern(errorNumber), fullPath), opened.systemError);
  }
  // One writer per table: two runs in one directory would write their rows
  // over each other. The advisory lock is taken before anything is written
  // and held by the open file until the table is closed or the process
  // ends, however it ends. A file system that keeps no locks leaves the
  // table unlocked.
  if (::flock(opened.fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    reportFileError(lockedByAnotherRunError, fileErrorText(lockedByAnotherRunText, fullPath), std::nullopt);
  }
  const bool readOnly = opened.readOnly || (existed && markedReadOnly(opened.fd));
  return ResultTable(FileConnection(opened.fd, std::move(fullPath), readOnly));
}

std::string tableHeaderRecord(double Af) {
  std::string record;
  record.reserve(headerLength() + recordEnd.size());
  for (const HeaderTitle& title : headerTitles) record += textField(title.text, title.width);
  record += fixedField(Af, headerAfWidth, headerAfDigits);
  return record;
}

std::string tableRowRecord(std::int32_t TwRounded, std::span<const double> values) {
  std::string record;
  // Room for CR LF as well, so the writer appends it without reallocating.
  record.reserve(tableTwWidth + values.size() * tableValueWidth + recordEnd.size());
  record += intField(TwRounded, tableTwWidth);
  for (const double value : values) record += sciField(value, tableValueWidth, tableValueDigits);
  return record;
}

void ResultTable::writeRecord(std::string record) {
  if (connection_.readOnly()) {
    reportTableError(writeToReadonlyFileError, writeToReadonlyFileText, connection_, std::nullopt);
  }
  record += recordEnd;
  const int fd = connection_.fd();
  if (!writeAll(fd, record)) {
    const int systemError = errno;
    // A full disk may take the front of a record and refuse the rest. The
    // file is cut back to where the record began, so that no reader ever
    // sees a torn row; a pipe or a device cannot be cut and stays as it is.
    [[maybe_unused]] const int cutResult = ::ftruncate(fd, endOfWholeRecords_);
    reportTableError(writeFailureError, writeFailureText, connection_, systemError);
  }
  endOfWholeRecords_ += static_cast<off_t>(record.size());
  if (std::exchange(truncateAfterNextRecord_, false)) {
    const off_t position = ::lseek(fd, 0, SEEK_CUR);
    if (position < 0 || ::ftruncate(fd, position) != 0) {
      reportTableError(writeFailureError, writeFailureText, connection_, errno);
    }
  }
}

void writeTableHeader(ResultTable& table, double Af) { table.writeRecord(tableHeaderRecord(Af)); }

void writeTableRow(ResultTable& table, std::int32_t TwRounded, std::span<const double> values) {
  table.writeRecord(tableRowRecord(TwRounded, values));
}

void closeResultTable(ResultTable table) {
  const int systemError = table.connection_.close();
  if (systemError != 0) {
    reportTableError(closeFailureError, closeFailureText, table.connection_, systemError);
  }
}

}  // namespace emission
