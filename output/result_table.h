// The result table "emission_TF.dat": one header record, then one row per
// grid point, every record ending with CR LF. Each record reaches the file in
// one write the moment it is complete, so a run that ends early keeps every
// row written before. Every failed file operation ends the run with the
// run-time error report.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "ground/file_connection.h"

namespace emission {

inline constexpr std::string_view resultTableFileName = "emission_TF.dat";

// Field shapes of the rows: Tw in I4, every double in ES13.3.
inline constexpr int tableTwWidth = 4;
inline constexpr int tableValueWidth = 13;
inline constexpr int tableValueDigits = 3;

// The open table on the shared connection (unit 7). The file is cut right
// behind its first record, so nothing of an older, longer table survives.
class ResultTable {
 public:
  explicit ResultTable(FileConnection connection) : connection_(std::move(connection)) {}
  ResultTable(ResultTable&&) noexcept = default;
  ResultTable& operator=(ResultTable&&) noexcept = default;
  ResultTable(const ResultTable&) = delete;
  ResultTable& operator=(const ResultTable&) = delete;
  ~ResultTable() = default;

  const FileConnection& connection() const { return connection_; }

 private:
  friend void writeTableHeader(ResultTable& table, double Af);
  friend void writeTableRow(ResultTable& table, std::int32_t TwRounded, std::span<const double> values);
  friend void closeResultTable(ResultTable table);

  // Appends CR LF and hands the record to the operating system in one
  // write; after the first record the file is truncated behind it. A record
  // that cannot be written whole is cut off again before the run ends.
  void writeRecord(std::string record);

  FileConnection connection_;
  bool truncateAfterNextRecord_ = true;
  // Where the next record begins: the end of the last whole record.
  off_t endOfWholeRecords_ = 0;
};

// Closes the parameter file's connection, then connects unit 7 to
// "emission_TF.dat" in the working directory: read-write, created when
// missing, contents kept until the first record is written. A file that may
// not be written is connected read-only, so that the header write fails.
// The file is locked (flock) for the connection's life: a table that another
// run holds ends the run with the run-time error report and stays as it is.
ResultTable openResultTable(FileConnection parameterFile);

// The 115-character header record (without CR LF): the column titles and Af.
std::string tableHeaderRecord(double Af);

// One row (without CR LF): TwRounded in I4, then each value in ES13.3.
// values holds 2, 4 or 7 doubles in column order.
std::string tableRowRecord(std::int32_t TwRounded, std::span<const double> values);

// Writes the header record and cuts the file behind it.
void writeTableHeader(ResultTable& table, double Af);

// Writes one row; it is in the file when this returns.
void writeTableRow(ResultTable& table, std::int32_t TwRounded, std::span<const double> values);

// Ends the connection; the file keeps everything written to it.
void closeResultTable(ResultTable table);

}  // namespace emission
