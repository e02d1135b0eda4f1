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
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr const char* largeSweep = "300\n3000\n2700\n1e7\n1e11\n-1\nF\n4.5\n";

struct ChildRun {
  double seconds;
  long peakResidentKiB;
};

// The environment of this process with EMISSION_TF_THREADS set to threads
// (left out when threads is empty).
std::vector<std::string> environmentWithThreads(const std::string& threads) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::string(*entry).rfind("EMISSION_TF_THREADS=", 0) != 0) entries.emplace_back(*entry);
  }
  if (!threads.empty()) entries.push_back("EMISSION_TF_THREADS=" + threads);
  return entries;
}

// Runs program in directory, all three standard streams on /dev/null (the
// final pause sees the end of input and goes on).
ChildRun runProgramIn(const std::string& directory, const std::string& program, const std::string& threads) {
  std::vector<std::string> entries = environmentWithThreads(threads);
  std::vector<char*> envp;
  for (std::string& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    if (null < 0 || ::chdir(directory.c_str()) != 0) ::_exit(250);
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(null, fd);
    char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
    ::execve(program.c_str(), argv, envp.data());
    ::_exit(251);
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(program + " failed");
  return {seconds, usage.ru_maxrss};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

struct Contender {
  const char* name;
  const char* program;
  const char* threads;  // "": the program's default (the reference runs on one thread)
};

const Contender contenders[] = {
    {"reference", EMISSION_TF_REFERENCE_BINARY, ""},
    {"threads1", EMISSION_TF_BINARY, "1"},
    {"threads2", EMISSION_TF_BINARY, "2"},
    {"threads4", EMISSION_TF_BINARY, "4"},
};

void BM_LargeSweepEndToEnd(benchmark::State& state) {
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("emission_program_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(directory);
  std::ofstream(directory / "input_emission_TF.dat") << largeSweep;
  std::map<std::string, std::vector<double>> seconds;
  std::map<std::string, long> peakKiB;
  for (auto _ : state) {
    for (const Contender& c : contenders) {
      const ChildRun run = runProgramIn(directory.string(), c.program, c.threads);
      seconds[c.name].push_back(run.seconds);
      peakKiB[c.name] = std::max(peakKiB[c.name], run.peakResidentKiB);
    }
  }
  std::filesystem::remove_all(directory);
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
