// Splits a result table into its records, and counts what the program wrote.
#pragma once

#include <string>
#include <vector>

namespace emission::e2e {

// The records of a table, each without its CR LF; an unterminated tail or a
// bare LF makes the table invalid and is reported by an empty result plus
// `valid` false.
struct TableRecords {
  bool valid = true;
  std::vector<std::string> records;
};

inline TableRecords recordsOf(const std::string& table) {
  TableRecords result;
  std::size_t start = 0;
  while (start < table.size()) {
    const std::size_t end = table.find("\r\n", start);
    if (end == std::string::npos || table.find('\n', start) < end) return {false, {}};
    result.records.push_back(table.substr(start, end - start));
    start = end + 2;
  }
  return result;
}

inline std::string headerRecord(const std::string& af7) {
  return "Tw(K)     Ew(V/m)  jMG(A/m**2)   Del_Af(eV)       jH/jMG       jR/jMG      jRS/jMG      jFN/jMG    Af (eV) "
         "=" +
         af7;
}

// How often part occurs in text, overlapping occurrences included.
inline std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

}  // namespace emission::e2e
