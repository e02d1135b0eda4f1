// The program (tabulated integrand, one or more threads) against the
// reference build (straightforward integrand, point by point on one
// thread): the same console output on both streams, the same exit status
// and the same table, byte for byte, over a table of parameter files, with
// and without confirmed convergence.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "run_program.h"
#include "table_lines.h"

namespace emission::e2e {
namespace {

struct Case {
  const char* name;
  std::string parameters;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      // The benchmark's typical sweep, with and without comparison columns.
      {"TypicalWithCompare", parameterFile("300", "3000", "9", "1e8", "1e10", "-1", "T", "4.5")},
      {"TypicalWithoutCompare", parameterFile("300", "3000", "9", "1e8", "1e10", "-1", "F", "4.5")},
      // Cold: exp(a) overflows in the supply tail below about 60 K, where
      // the series takes over.
      {"ColdWithTheSeriesMend", parameterFile("50", "300", "25", "1e8", "1e10", "-1", "T", "4.5")},
      // Zero integrals at the coldest, lowest-field points.
      {"CryogenicMapWithZeroIntegrals", parameterFile("50", "300", "5", "1e7", "1e10", "-1", "F", "4.5")},
      // First passes of the convergence test that the next stage contradicts.
      {"PrematurePasses", parameterFile("400", "500", "4", "1e9", "1e10", "-1", "T", "4.5")},
      // Tw = 0: the Richardson-Schottky fields give 0, the first
      // Murphy-Good field (16 V/m) cannot be integrated. The stop comes at
      // the first point of a field, after three full fields, while the
      // workers have already evaluated points beyond it.
      {"StopAtTheFirstMurphyGoodPoint", parameterFile("0", "600", "2", "2", "32", "4", "T", "4.5")},
      {"StopAtTheFourthPoint", parameterFile("0", "0", "0", "2", "32", "4", "F", "4.5")},
      // A stop in the middle of a field: of -3000, -1500, 0, 1500 and 3000 K,
      // Tw = 0 cannot be integrated; the points after it are not written.
      {"StopInTheMiddleOfAField", parameterFile("-3000", "3000", "4", "1e9", "1e10", "1", "F", "4.5")},
      // Fixed field steps; the last field's Schottky lowering exceeds Af:
      // five-column rows.
      {"FixedFieldStepsWithShortRows", parameterFile("1000", "3000", "4", "1e9", "2e10", "4", "T", "4.5")},
      // Every row of the field is preceded by the warning of Emission.
      {"EmissionWarningWindow", parameterFile("1000", "3000", "3", "1e10", "1e10", "0", "T", "3.7946873025")},
      // Both sides of the 10 V/m switch.
      {"AcrossTheRichardsonSchottkySwitch", parameterFile("1500", "2500", "2", "1", "1e4", "-1", "T", "4.5")},
      // Many temperatures of one field; one temperature of many fields.
      {"OneFieldManyTemperatures", parameterFile("300", "3000", "300", "3e9", "3e9", "0", "F", "4.5")},
      {"ManyFieldsOneTemperature", parameterFile("700", "700", "0", "1e7", "1e11", "-1", "T", "4.5")},
      // The automatic mode without any field: the header alone.
      {"HeaderOnly", parameterFile("300", "300", "0", "0", "1e9", "-1", "F", "4.5")},
      // An undefined work function: undefined integrand values.
      {"UndefinedWorkFunction", parameterFile("300", "3000", "3", "1e9", "1e10", "1", "T", "NaN")},
  };
  return table;
}

TableRun runIn(const std::string& parameters, const std::string& program, const EnvironmentSettings& environment) {
  RunSetup setup;
  setup.program = program;
  setup.environment = environment;
  return runOnParameters(parameters, setup, "<none>");
}

// The thread settings of the program: the sequential path, two workers,
// more workers than cores, and a setting that is not a number (the default).
const std::vector<std::string> threadSettings = {"1", "2", "5", "two"};

// Convergence confirmed by the next stage (the default), and not.
const std::vector<EnvironmentSettings> convergenceSettings = {{}, {{"EMISSION_TF_CONFIRM", "0"}}};

class OptimisedMatchesReference : public testing::TestWithParam<Case> {};

TEST_P(OptimisedMatchesReference, SameBytesOnEveryStreamAndInTheTable) {
  const Case& c = GetParam();
  for (const EnvironmentSettings& convergence : convergenceSettings) {
    const TableRun reference = runIn(c.parameters, EMISSION_TF_REFERENCE_BINARY, convergence);
    ASSERT_NE(reference.table, "<none>");
    const std::string confirm = convergence.empty() ? ", confirmed" : ", unconfirmed";
    for (const std::string& threads : threadSettings) {
      EnvironmentSettings environment = convergence;
      environment.emplace_back("EMISSION_TF_THREADS", threads);
      const TableRun optimised = runIn(c.parameters, EMISSION_TF_BINARY, environment);
      EXPECT_EQ(optimised.run.exitStatus, reference.run.exitStatus) << "threads " << threads << confirm;
      EXPECT_EQ(optimised.run.out, reference.run.out) << "threads " << threads << confirm;
      EXPECT_EQ(optimised.run.err, reference.run.err) << "threads " << threads << confirm;
      EXPECT_EQ(optimised.table, reference.table) << "threads " << threads << confirm;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ParameterFiles, OptimisedMatchesReference, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The cases reach what they are meant to reach: a stop, the warning, short
// rows. Without this, a case that silently lost its point would still pass.
TEST(OptimisedMatchesReferenceCases, CoverStopsWarningsAndShortRows) {
  const auto find = [](const char* name) {
    for (const Case& c : cases()) {
      if (std::string(c.name) == name) return runIn(c.parameters, EMISSION_TF_REFERENCE_BINARY, {});
    }
    throw std::runtime_error(name);
  };
  const TableRun firstMurphyGood = find("StopAtTheFirstMurphyGoodPoint");
  EXPECT_EQ(firstMurphyGood.run.exitStatus, 1);
  EXPECT_NE(firstMurphyGood.run.out.find(" Too many steps in qromb\r\n"), std::string::npos);
  // Header plus three temperatures of each of the three fields below 10 V/m.
  EXPECT_EQ(recordsOf(firstMurphyGood.table).records.size(), 1u + 3 * 3);
  const TableRun middle = find("StopInTheMiddleOfAField");
  EXPECT_EQ(middle.run.exitStatus, 1);
  EXPECT_EQ(recordsOf(middle.table).records.size(), 1u + 2);
  const TableRun window = find("EmissionWarningWindow");
  EXPECT_EQ(window.run.exitStatus, 0);
  EXPECT_EQ(occurrences(window.run.out, "Warning from subroutine Emission"), 4u);
  // Rows of 56 characters: the five-column rows of the last field.
  const TableRun shortRows = find("FixedFieldStepsWithShortRows");
  const std::vector<std::string> rows = recordsOf(shortRows.table).records;
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const std::string& row) { return row.size() == 56; }), 5);
}

}  // namespace
}  // namespace emission::e2e
