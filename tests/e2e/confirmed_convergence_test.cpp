// The Romberg integration's convergence, end to end: where the first stage
// that passes the test was premature, the table gives the converged current;
// a map whose coldest points have a zero integral runs to its end; and the
// earlier rules reproduce the earlier tables byte for byte:
// EMISSION_TF_CONFIRM=0 those made before convergence was confirmed,
// EMISSION_TF_CONFIRM=1 those of version 1.1 (one confirming stage).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_program.h"
#include "table_lines.h"

namespace emission::e2e {
namespace {

const EnvironmentSettings withoutConfirmation = {{"EMISSION_TF_CONFIRM", "0"}};

struct Region {
  const char* name;
  std::string parameters;
  std::vector<std::string> rows;  // the rows with the converged currents
};

// The converged currents agree with a long-double Gauss-Kronrod evaluation
// of the same model to the table's four digits. The first passes were off by
// -29.6 %, +10.5 %, -4.9 %, +1.5 % and -4.7 %.
const std::vector<Region>& regions() {
  static const std::vector<Region> table = {
      {"LowWorkFunction",
       parameterFile("250", "250", "0", "3.162277660168379e8", "3.162277660168379e8", "0", "F", "2.5"),
       {" 250    3.162E+08    9.414E-21"}},
      {"HighWorkFunction",
       parameterFile("350", "350", "0", "2.5118864315095824e9", "2.5118864315095824e9", "0", "F", "5.5"),
       {" 350    2.512E+09    3.521E-01"}},
      {"ThermoField",
       parameterFile("479", "479", "0", "7.943282347242822e9", "7.943282347242822e9", "0", "F", "4.5"),
       {" 479    7.943E+09    7.663E+11"}},
      {"HotLowWorkFunction",
       parameterFile("1000", "1000", "0", "5.011872336272725e9", "5.011872336272725e9", "0", "F", "3.0"),
       {"1000    5.012E+09    3.253E+12"}},
      // The current rises with the temperature, as it must.
      {"RisingWithTemperature",
       parameterFile("400", "500", "2", "7.943282347242822e9", "7.943282347242822e9", "0", "F", "4.5"),
       {" 400    7.943E+09    7.603E+11", " 450    7.943E+09    7.640E+11", " 500    7.943E+09    7.680E+11"}},
  };
  return table;
}

TableRun runIn(const std::string& parameters, const std::string& program = EMISSION_TF_BINARY,
               const EnvironmentSettings& environment = {}) {
  RunSetup setup;
  setup.program = program;
  setup.environment = environment;
  return runOnParameters(parameters, setup);
}

class PrematurePassRegions : public testing::TestWithParam<Region> {};

TEST_P(PrematurePassRegions, GiveTheConvergedCurrent) {
  const Region& region = GetParam();
  const TableRun confirmed = runIn(region.parameters);
  ASSERT_EQ(confirmed.run.exitStatus, 0);
  const TableRecords records = recordsOf(confirmed.table);
  ASSERT_TRUE(records.valid);
  ASSERT_EQ(records.records.size(), region.rows.size() + 1);
  for (std::size_t i = 0; i < region.rows.size(); ++i) EXPECT_EQ(records.records[i + 1], region.rows[i]);
  // Without confirmation the first pass stands and the rows differ.
  const TableRun unconfirmed = runIn(region.parameters, EMISSION_TF_BINARY, withoutConfirmation);
  EXPECT_NE(unconfirmed.table, confirmed.table);
}

INSTANTIATE_TEST_SUITE_P(Regions, PrematurePassRegions, testing::ValuesIn(regions()),
                         [](const testing::TestParamInfo<Region>& info) { return std::string(info.param.name); });

TEST(CryogenicMap, RunsToItsEndThroughZeroIntegrals) {
  // At 50 K and the low fields every integrand value underflows to 0: the
  // integral is 0 and so is jMG, and the map goes on.
  const TableRun map = runIn(parameterFile("50", "300", "5", "1e7", "1e10", "-1", "F", "4.5"));
  EXPECT_EQ(map.run.exitStatus, 0);
  EXPECT_EQ(map.run.err, "");
  EXPECT_NE(map.run.out.find(" The code terminated.\r\n"), std::string::npos);
  const TableRecords records = recordsOf(map.table);
  ASSERT_TRUE(records.valid);
  ASSERT_EQ(records.records.size(), 1u + 6 * 31);
  EXPECT_EQ(records.records[1], "  50    1.000E+07    0.000E+00");
  EXPECT_EQ(records.records.back(), " 300    1.000E+10    4.977E+12");
}

// Tables written by the program before convergence was confirmed: a grid at
// 4.5 eV whose first passes at 450 and 475 K, 7.943e9 V/m, were premature,
// and one at 2.5 eV with the worst such point (250 K, 3.162e8 V/m).
const char* const unconfirmedFixtures[] = {"thermo_field_4.5eV", "low_work_function_2.5eV"};

TEST(WithoutConfirmation, TheProgramAndTheReferenceReproduceTheEarlierTables) {
  for (const char* name : unconfirmedFixtures) {
    const std::string folder = std::string(EMISSION_E2E_FIXTURES_DIR) + "/unconfirmed/" + name;
    const std::string parameters = fileContents(folder + "/input_emission_TF.dat");
    const std::string earlier = fileContents(folder + "/emission_TF.dat");
    for (const char* program : {EMISSION_TF_BINARY, EMISSION_TF_REFERENCE_BINARY}) {
      const TableRun run = runIn(parameters, program, withoutConfirmation);
      EXPECT_EQ(run.run.exitStatus, 0) << name << ", " << program;
      EXPECT_EQ(run.table, earlier) << name << ", " << program;
    }
    // The setting is exactly "0": any other value confirms.
    const TableRun confirmed = runIn(parameters, EMISSION_TF_BINARY, {{"EMISSION_TF_CONFIRM", "0 "}});
    EXPECT_NE(confirmed.table, earlier) << name;
  }
}

// The tables of the bundled examples (examples/*.dat) and of the two
// parameter files above, written by the program of version 1.1 (commit
// 4214534, before the default rule changed): single_stage/ under its default
// rule, the confirmation by one further stage; unconfirmed/ under
// EMISSION_TF_CONFIRM=0. Each folder holds the parameter file and the table.
struct EarlierRule {
  const char* folder;
  const char* setting;  // EMISSION_TF_CONFIRM
};
const EarlierRule earlierRules[] = {{"single_stage", "1"}, {"unconfirmed", "0"}};
const char* const earlierTables[] = {"cold_field_emitter",    "fine_map",           "low_work_function",
                                     "tungsten_thermo_field", "thermo_field_4.5eV", "low_work_function_2.5eV"};

TEST(EarlierRules, ReproduceTheirTablesByteForByte) {
  for (const EarlierRule& rule : earlierRules) {
    for (const char* name : earlierTables) {
      const std::string folder = std::string(EMISSION_E2E_FIXTURES_DIR) + "/" + rule.folder + "/" + name;
      const std::string parameters = fileContents(folder + "/input_emission_TF.dat");
      const std::string earlier = fileContents(folder + "/emission_TF.dat");
      ASSERT_FALSE(earlier.empty()) << folder;
      for (const char* program : {EMISSION_TF_BINARY, EMISSION_TF_REFERENCE_BINARY}) {
        const TableRun run = runIn(parameters, program, {{"EMISSION_TF_CONFIRM", rule.setting}});
        EXPECT_EQ(run.run.exitStatus, 0) << rule.folder << "/" << name << ", " << program;
        EXPECT_EQ(run.table, earlier) << rule.folder << "/" << name << ", " << program;
      }
    }
  }
}

}  // namespace
}  // namespace emission::e2e
