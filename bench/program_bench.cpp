// The whole program on the large sweep (300-3000 K in 2700 steps by
// 1e7-1e11 V/m at ten fields per decade, 4.5 eV), end to end: the built
// program on one, two and four threads against the straightforward
// reference build, each run as a child process in a temporary directory
// and writing its table one record at a time, as users run it. The runs
// take turns, so that a change in the machine's load strikes all of them
// alike. Reported: the median seconds of each, the program's medians as
// fractions of the reference's, two threads against one, and the peak
// resident memory of each.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_cases.h"
#include "run_program.h"

namespace {

using emission::e2e::ProgramRun;

// The shortest decimal text that reads back as x.
std::string decimalText(double x) {
  char text[32];
  const std::to_chars_result end = std::to_chars(text, text + sizeof text, x);
  return std::string(text, end.ptr);
}

std::string parameterFileOf(const emission::bench::SweepCase& sweep) {
  return emission::e2e::parameterFile(decimalText(sweep.Twlo), decimalText(sweep.Twhi), std::to_string(sweep.NstepsTw),
                                      decimalText(sweep.Ewlo), decimalText(sweep.Ewhi),
                                      std::to_string(emission::bench::tenFieldsPerDecade), sweep.compare ? "T" : "F",
                                      decimalText(emission::bench::workFunction_eV));
}

struct TimedRun {
  double seconds;
  long peakResidentKiB;
};

// Runs program in directory with EMISSION_TF_THREADS set to threads (left
// alone when empty) and an empty standard input: the final pause sees the
// end of input and goes on.
TimedRun timedRun(const std::string& directory, const std::string& program, const std::string& threads) {
  emission::e2e::EnvironmentSettings environment;
  if (!threads.empty()) environment.emplace_back("EMISSION_TF_THREADS", threads);
  ProgramRun run;
  const double seconds = emission::bench::secondsTaken(
      [&] { run = emission::e2e::runProgram(directory, "", false, program, environment); });
  if (run.exitStatus != 0) throw std::runtime_error(program + " failed");
  return {seconds, run.peakResidentKiB};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

struct Contender {
  const char* name;
  const char* program;
  const char* threads;  // "": not set (the reference runs on one thread whatever it says)
};

const Contender contenders[] = {
    {"reference", EMISSION_TF_REFERENCE_BINARY, ""},
    {"threads1", EMISSION_TF_BINARY, "1"},
    {"threads2", EMISSION_TF_BINARY, "2"},
    {"threads4", EMISSION_TF_BINARY, "4"},
};

void BM_LargeSweepEndToEnd(benchmark::State& state) {
  const emission::e2e::TemporaryDirectory directory;
  emission::e2e::writeFile(directory.file("input_emission_TF.dat"), parameterFileOf(emission::bench::largeSweep));
  std::map<std::string, std::vector<double>> seconds;
  std::map<std::string, long> peakKiB;
  for (auto _ : state) {
    for (const Contender& c : contenders) {
      const TimedRun run = timedRun(directory.path(), c.program, c.threads);
      seconds[c.name].push_back(run.seconds);
      peakKiB[c.name] = std::max(peakKiB[c.name], run.peakResidentKiB);
    }
  }
  const double reference = median(seconds["reference"]);
  for (const Contender& c : contenders) {
    const double m = median(seconds[c.name]);
    state.counters[std::string(c.name) + "_s"] = m;
    state.counters[std::string(c.name) + "_peak_MB"] = static_cast<double>(peakKiB[c.name]) / 1024.0;
    if (std::string(c.name) != "reference") state.counters[std::string(c.name) + "_of_reference"] = m / reference;
  }
  state.counters["threads2_vs_threads1"] = median(seconds["threads1"]) / median(seconds["threads2"]);
}

// Each iteration runs every contender once; the reference alone takes most
// of a second.
BENCHMARK(BM_LargeSweepEndToEnd)->Iterations(7)->Unit(benchmark::kSecond);

}  // namespace
