// The sweep's threads and the memory they take: peak memory bounded
// whatever the thread count; a system that refuses threads or memory costs
// no row and changes no byte; where not even one thread gets the memory for
// a point, the run ends with the error report, every earlier row kept.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "run_program.h"

namespace emission::e2e {
namespace {

// The sanitizers' shadow memory needs far more address space and resident
// memory than the program itself.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

struct Outcome {
  ProgramRun run;
  std::string table;
};

// The program on parameters in a fresh directory on the given number of
// threads; with addressSpaceKiB, under that limit of its address space
// (setrlimit RLIMIT_AS in the child, through the shell's ulimit -v).
Outcome runOn(const std::string& parameters, const std::string& threads, long addressSpaceKiB = 0) {
  const TemporaryDirectory dir;
  writeFile(dir.file("input_emission_TF.dat"), parameters);
  std::string program = EMISSION_TF_BINARY;
  if (addressSpaceKiB > 0) {
    program = dir.file("limited.sh");
    writeFile(program, "#!/bin/sh\nulimit -v " + std::to_string(addressSpaceKiB) + " || exit 99\nexec '" +
                           EMISSION_TF_BINARY + "'\n");
    if (::chmod(program.c_str(), 0755) != 0) throw std::runtime_error("chmod failed");
  }
  Outcome outcome;
  outcome.run = runProgram(dir.path(), "", false, program, {{"EMISSION_TF_THREADS", threads}});
  outcome.table = readFile(dir.file("emission_TF.dat"));
  return outcome;
}

std::vector<std::string> records(const std::string& table) {
  std::vector<std::string> lines;
  for (std::size_t start = 0, end = 0; (end = table.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(table.substr(start, end + 2 - start));
  }
  return lines;
}

// One temperature, fields from 1e9 V/m to infinity: the second point, at an
// infinite field, runs all 20 Romberg stages (the largest transmission
// table) and stops the run; every field after it would need as much.
const std::string deepTablesGrid = parameterFile("2000", "2000", "0", "1e9", "Inf", "100000", "F", "4.5");

constexpr long tensOfMegabytes_KiB = 64 * 1024;

TEST(ThreadResources, PeakMemoryStaysWithinTensOfMegabytesWhateverTheThreadCount) {
  if (sanitized) GTEST_SKIP() << "the sanitizers' shadow memory dwarfs the program's";
  const Outcome one = runOn(deepTablesGrid, "1");
  EXPECT_EQ(one.run.exitStatus, 1);
  EXPECT_EQ(records(one.table).size(), 2u);
  for (const std::string threads : {"1", "256"}) {
    const Outcome many = runOn(deepTablesGrid, threads);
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
  const Outcome one = runOn(coldGrid, "1");
  ASSERT_EQ(one.run.exitStatus, 0);
  ASSERT_EQ(records(one.table).size(), 2002u);
  const Outcome limited = runOn(coldGrid, "64", GetParam());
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
  const Outcome unlimited = runOn(deepTablesGrid, "1");
  const std::string stopLine = " Too many steps in qromb\r\n";
  ASSERT_TRUE(unlimited.run.out.ends_with(stopLine));
  // Room for the program and the first point's small tables, not for the
  // 20-stage tables of the second point (about 20 MiB more).
  constexpr long tooSmall_KiB = 15000;
  for (const std::string threads : {"1", "4"}) {
    const Outcome limited = runOn(deepTablesGrid, threads, tooSmall_KiB);
    EXPECT_EQ(limited.run.exitStatus, 41) << threads << " threads";
    EXPECT_EQ(limited.run.err, "emrun: Cannot allocate memory\r\nemrun: severe (41): insufficient virtual memory\r\n")
        << threads << " threads";
    // Everything up to the second point, and nothing after.
    EXPECT_EQ(limited.run.out + stopLine, unlimited.run.out) << threads << " threads";
    EXPECT_EQ(limited.table, unlimited.table) << threads << " threads";
  }
}

}  // namespace
}  // namespace emission::e2e
