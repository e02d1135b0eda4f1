// The sweep's threads and the memory they take: peak memory bounded
// whatever the thread count; a system that refuses threads or memory costs
// no row and changes no byte; where not even one thread gets the memory for
// a point, the run ends with the error report, every earlier row kept.
#include <gtest/gtest.h>

#include <string>

#include "run_program.h"
#include "table_lines.h"

namespace emission::e2e {
namespace {

// The sanitizers' shadow memory needs far more address space and resident
// memory than the program itself.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

// The program on parameters in a fresh directory on the given number of
// threads; with addressSpaceKiB, under that limit of its address space.
TableRun runOn(const std::string& parameters, const std::string& threads, long addressSpaceKiB = 0) {
  RunSetup setup;
  setup.environment = {{"EMISSION_TF_THREADS", threads}};
  if (addressSpaceKiB > 0) setup.addressSpaceLimit = static_cast<rlim_t>(addressSpaceKiB) * 1024;
  return runOnParameters(parameters, setup);
}

// Two temperatures (so that each field gets a transmission table), fields
// from 1e9 V/m to infinity: the third point, the first at an infinite field,
// runs all 20 Romberg stages (the largest transmission table) and stops the
// run; every field after it would need as much.
const std::string deepTablesGrid = parameterFile("2000", "2001", "1", "1e9", "Inf", "100000", "F", "4.5");

constexpr long tensOfMegabytes_KiB = 64 * 1024;

TEST(ThreadResources, PeakMemoryStaysWithinTensOfMegabytesWhateverTheThreadCount) {
  if (sanitized) GTEST_SKIP() << "the sanitizers' shadow memory dwarfs the program's";
  const TableRun one = runOn(deepTablesGrid, "1");
  EXPECT_EQ(one.run.exitStatus, 1);
  EXPECT_EQ(recordsOf(one.table).records.size(), 3u);
  for (const std::string threads : {"1", "256"}) {
    const TableRun many = runOn(deepTablesGrid, threads);
    EXPECT_LT(many.run.peakResidentKiB, tensOfMegabytes_KiB) << threads << " threads";
    EXPECT_EQ(many.run.exitStatus, one.run.exitStatus) << threads << " threads";
    EXPECT_EQ(many.run.out, one.run.out) << threads << " threads";
    EXPECT_EQ(many.table, one.table) << threads << " threads";
  }
}

// A cold grid whose tables run deep, on 64 threads under an address-space
// limit: at 1,000,000 KiB the threads' stacks and allocator arenas leave
// little room for the tables; at 300,000 KiB the system refuses most of the
// threads as well.
class UnderAnAddressSpaceLimit : public testing::TestWithParam<long> {};

TEST_P(UnderAnAddressSpaceLimit, SixtyFourThreadsGiveTheBytesOfOne) {
  if (sanitized) GTEST_SKIP() << "the sanitizers need more address space than any limit here";
  const std::string coldGrid = parameterFile("60", "60", "0", "1e8", "1e10", "2000", "F", "4.5");
  const TableRun one = runOn(coldGrid, "1");
  ASSERT_EQ(one.run.exitStatus, 0);
  ASSERT_EQ(recordsOf(one.table).records.size(), 2002u);
  const TableRun limited = runOn(coldGrid, "64", GetParam());
  EXPECT_EQ(limited.run.exitStatus, 0);
  EXPECT_EQ(limited.run.out, one.run.out);
  EXPECT_EQ(limited.run.err, one.run.err);
  EXPECT_EQ(limited.table, one.table);
}

INSTANTIATE_TEST_SUITE_P(Limits, UnderAnAddressSpaceLimit, testing::Values(1000000L, 300000L),
                         [](const testing::TestParamInfo<long>& info) {
                           return "AddressSpace" + std::to_string(info.param) + "KiB";
                         });

TEST(ThreadResources, MemoryRefusedEvenToOneThreadEndsWithTheErrorReportAfterTheRowsBefore) {
  if (sanitized) GTEST_SKIP() << "the sanitizers need more address space than any limit here";
  const TableRun unlimited = runOn(deepTablesGrid, "1");
  const std::string stopLine = " Too many steps in qromb\r\n";
  ASSERT_TRUE(unlimited.run.out.ends_with(stopLine));
  // Room for the program and the first field's small tables, not for the
  // 20-stage tables of the second field (about 20 MiB more).
  constexpr long tooSmall_KiB = 15000;
  for (const std::string threads : {"1", "4"}) {
    const TableRun limited = runOn(deepTablesGrid, threads, tooSmall_KiB);
    EXPECT_EQ(limited.run.exitStatus, 41) << threads << " threads";
    EXPECT_EQ(limited.run.err, "emrun: Cannot allocate memory\r\nemrun: severe (41): insufficient virtual memory\r\n")
        << threads << " threads";
    // Everything up to the third point, and nothing after.
    EXPECT_EQ(limited.run.out + stopLine, unlimited.run.out) << threads << " threads";
    EXPECT_EQ(limited.table, unlimited.table) << threads << " threads";
  }
}

}  // namespace
}  // namespace emission::e2e
