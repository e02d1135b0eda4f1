// A fresh temporary working directory for each test of the result table
// file; the previous working directory is restored afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "ground/file_connection.h"
#include "output/result_table.h"
#include "tests/support/test_support.h"

namespace emission {

// text with every character that is special in a POSIX extended regular
// expression escaped, for matching full paths in the error report.
inline std::string regexLiteral(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    if (std::string_view(".^$|()[]{}*+?\\").find(c) != std::string_view::npos) escaped += '\\';
    escaped += c;
  }
  return escaped;
}

class TableDirectory : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "emission_output_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    std::filesystem::current_path(directory_);
  }

  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(directory_);
  }

  static std::string tablePath() { return fullPathOf(resultTableFileName); }

  static std::string readFile(const std::string& name) { return testing_support::fileContents(name); }

  static void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  std::filesystem::path directory_;

 private:
  std::filesystem::path previous_;
};

}  // namespace emission
