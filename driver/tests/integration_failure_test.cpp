#include "driver/integration_failure.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "physics/point_integrals.h"
#include "tests/support/test_support.h"

namespace emission {
namespace {

// Runs the stop with standard output sent to a file, so that the parent can
// check its bytes after the child has exited.
std::string stdoutFileFor(const char* name) { return testing::TempDir() + "integration_stop_" + name + ".txt"; }

[[noreturn]] void stopWithStdoutIn(const std::string& path, IntegrationFailure failure) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(fd, 1);
  stopOnIntegrationFailure(failure);
}

using testing_support::fileContents;

TEST(StopOnIntegrationFailureDeathTest, WritesTheConsoleTextAndStops) {
  struct Case {
    const char* name;
    IntegrationFailure failure;
    const char* text;
  };
  const Case cases[] = {{"polint", IntegrationFailure::coincidingAbscissae, " Failure in POLINT\r\n"},
                        {"qromb", IntegrationFailure::tooManySteps, " Too many steps in qromb\r\n"},
                        {"settings", IntegrationFailure::invalidSettings, " Invalid settings of qromb\r\n"}};
  for (const Case& c : cases) {
    const std::string path = stdoutFileFor(c.name);
    // Nothing on standard error: the stop has no message.
    EXPECT_EXIT(stopWithStdoutIn(path, c.failure), testing::ExitedWithCode(1), "^$") << c.name;
    EXPECT_EQ(fileContents(path), c.text) << c.name;
    std::remove(path.c_str());
  }
}

TEST(JmgDeathTest, FailedIntegrationEndsTheRun) {
  const std::string path = testing::TempDir() + "jmg_stop_stdout.txt";
  auto run = [&path] {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 1);
    // What the sweep does with a point's outcome.
    const JmgOutcome outcome = evaluateJmg(1e9, 0.0, 4.5);
    if (outcome.failure != IntegrationFailure::none) stopOnIntegrationFailure(outcome.failure);
    std::exit(0);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(1), "^$");
  EXPECT_EQ(fileContents(path), " Too many steps in qromb\r\n");
  std::remove(path.c_str());
}

}  // namespace
}  // namespace emission
