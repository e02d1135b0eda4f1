/*
 * Captures standard error around status line calls and compares the exact bytes written.
 */
#include "ground/status_line.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_support.h"

namespace emission {
namespace {

using testing_support::captureStderr;

TEST(StatusLine, RewrittenInPlaceBlankingTheRestThenErasedOnce) {
  const std::string written = captureStderr([] {
    showStatusLine("Sweep: 10 of 20");
    showStatusLine("Sweep: 9");
    eraseStatusLine();
    eraseStatusLine();  // nothing shown any more: nothing written
  });
  // The shorter second line is padded to the first's 15 columns. The erase writes those 15 blanks
  // between carriage returns, and the second erase adds nothing.
  EXPECT_EQ(written,
            "\rSweep: 10 of 20"
            "\rSweep: 9       "
            "\r               \r");
}

TEST(StatusLine, CutOneColumnShortOfTheConsoleSoThatItNeverWraps) {
  const std::string written = captureStderr([] {
    showStatusLine(std::string(100, 'x'));
    eraseStatusLine();
  });
  // The 100 characters are cut to longestStatusLine, which is 79.
  EXPECT_EQ(written, "\r" + std::string(79, 'x') + "\r" + std::string(79, ' ') + "\r");
}

}  // namespace
}  // namespace emission
