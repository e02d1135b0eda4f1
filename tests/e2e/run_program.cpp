/*
 * Starts the program as a child process in a given directory and captures what it writes, for the
 * end-to-end tests. runProgram builds the environment and arguments, forks, and in the child
 * connects each standard stream to a capture file, /dev/null, a closed descriptor, a silent pipe
 * or a pre-filled pipe, then sets file-size and address-space limits and calls execve. The parent
 * closes the child's ends, runs the test's whileRunning callback, drains a stalled output pipe,
 * waits under an optional time limit, and reads the captures back. TemporaryDirectory owns each
 * directory from mkdtemp and removes it when destroyed.
 */
#include "run_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace emission::e2e {

// For example, a normal exit(29) gives 29, while an end by SIGKILL (9) gives -9, so signal ends
// never collide with exit codes.
int exitStatusOf(int waitStatus) { return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -WTERMSIG(waitStatus); }

TemporaryDirectory::TemporaryDirectory() {
  // mkdtemp replaces the trailing XXXXXX in place, so the string's own buffer is passed to it.
  std::string pattern = (std::filesystem::temp_directory_path() / "emission_e2e_XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ignored;
  // Restore write permission that a test may have taken away.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
  }
  // Errors are ignored so that the destructor never throws.
  std::filesystem::remove_all(path_, ignored);
}

void writeFile(const std::string& path, const std::string& bytes) {
  // Binary mode and truncation leave exactly the given bytes, even when an older and longer file
  // was there.
  std::ofstream stream(path, std::ios::binary | std::ios::trunc);
  stream << bytes;
  if (!stream) throw std::runtime_error("cannot write " + path);
}

bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

// std::filesystem::canonical throws when the path does not exist.
std::string canonicalPath(const std::string& path) { return std::filesystem::canonical(path).string(); }

std::vector<std::string> environmentWith(const EnvironmentSettings& settings) {
  std::vector<std::string> entries;
  // Entries whose name matches a setting are dropped, and the settings are appended at the end, so
  // a setting replaces the inherited value. An entry without '=' is compared by its whole text.
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text(*entry);
    const std::string name = text.substr(0, text.find('='));
    bool replaced = false;
    for (const auto& setting : settings) replaced = replaced || setting.first == name;
    if (!replaced) entries.push_back(text);
  }
  for (const auto& [name, value] : settings) entries.push_back(name + "=" + value);
  return entries;
}

// The texts are taken by non-const reference because execve needs char pointers into their
// buffers; resizing them afterwards would invalidate the pointers.
std::vector<char*> execVector(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

namespace {

// A pipe whose buffer is full: {reading end, writing end, bytes in it}.
struct FullPipe {
  int ends[2] = {-1, -1};
  std::size_t filling = 0;
};

// The write end is made non-blocking only while filling, so the loop ends at the first write that
// returns no bytes instead of hanging; filling counts every byte accepted.
FullPipe fullPipe() {
  FullPipe pipe;
  if (::pipe2(pipe.ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const int flags = ::fcntl(pipe.ends[1], F_GETFL);
  ::fcntl(pipe.ends[1], F_SETFL, flags | O_NONBLOCK);
  const std::string block(4096, '#');
  for (ssize_t written = 0; (written = ::write(pipe.ends[1], block.data(), block.size())) > 0;) {
    pipe.filling += static_cast<std::size_t>(written);
  }
  ::fcntl(pipe.ends[1], F_SETFL, flags);  // the program's writes wait for room
  return pipe;
}

// Everything written into the pipe until its writing ends are closed,
// behind the filling.
std::string drained(const FullPipe& pipe) {
  std::string bytes;
  char buffer[4096];
  while (true) {
    const ssize_t got = ::read(pipe.ends[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes.substr(std::min(pipe.filling, bytes.size()));
}

// In the child between fork and exec: connects descriptor fd as asked.
void connect(int fd, Stream stream, int givenFd, int nullFd) {
  // The descriptors were opened close-on-exec, but dup2 gives the new standard descriptor no such
  // flag, so only descriptors 0 to 2 reach the program.
  if (stream == Stream::given || stream == Stream::silent || stream == Stream::stalled) ::dup2(givenFd, fd);
  if (stream == Stream::nullDevice) ::dup2(nullFd, fd);
  if (stream == Stream::closed) ::close(fd);
}

// Waits for the child, within the time limit if there is one, then kills it.
ProgramRun waitFor(pid_t child, const std::optional<std::chrono::seconds>& timeLimit) {
  ProgramRun run;
  int status = 0;
  rusage usage{};
  if (timeLimit) {
    const auto deadline = std::chrono::steady_clock::now() + *timeLimit;
    // Polls every 2 ms without blocking. Past the deadline the child is killed and reaped, so
    // exitStatus becomes -9 and timedOut is set.
    while (::wait4(child, &status, WNOHANG, &usage) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        run.timedOut = true;
        ::kill(child, SIGKILL);
        ::wait4(child, &status, 0, &usage);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  } else {
    ::wait4(child, &status, 0, &usage);
  }
  run.exitStatus = exitStatusOf(status);
  // ru_maxrss is reported in kilobytes on Linux.
  run.peakResidentKiB = usage.ru_maxrss;
  return run;
}

}  // namespace

ProgramRun runProgram(const std::string& directory, const RunSetup& setup) {
  // Captures live in their own temporary directory, so the program's working directory holds only
  // what the test placed there.
  const TemporaryDirectory capture;
  const std::string inPath = capture.file("stdin"), outPath = capture.file("stdout"), errPath = capture.file("stderr");
  writeFile(inPath, setup.input);
  int console[2] = {-1, -1};
  // The write end console[1] stays open in the parent until after the wait, so the program's reads
  // block instead of seeing end of input.
  if (setup.in == Stream::silent && ::pipe2(console, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const FullPipe stalledOutput = setup.out == Stream::stalled ? fullPipe() : FullPipe{};
  // Built before the fork: the child only calls what is safe after it.
  std::vector<std::string> entries = environmentWith(setup.environment);
  std::vector<char*> envp = execVector(entries);
  std::vector<std::string> argumentTexts = {setup.program};
  argumentTexts.insert(argumentTexts.end(), setup.arguments.begin(), setup.arguments.end());
  std::vector<char*> argv = execVector(argumentTexts);
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    // Every descriptor opened here is closed on exec; only the standard
    // streams that are asked for reach the program.
    const int in = setup.in == Stream::silent ? console[0] : ::open(inPath.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = setup.out == Stream::stalled
                        ? stalledOutput.ends[1]
                        : ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err =
        setup.combineStreams ? out : ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    // Exit codes 250, 251 and 252 mark a failed setup, failed limits and a failed execve; _exit
    // avoids running the parent's exit handlers in the child.
    if (in < 0 || out < 0 || err < 0 || null < 0 || ::chdir(directory.c_str()) != 0) ::_exit(250);
    connect(STDIN_FILENO, setup.in, in, null);
    connect(STDOUT_FILENO, setup.out, out, null);
    connect(STDERR_FILENO, setup.err, err, null);
    const rlimit fileSize{setup.fileSizeLimit, setup.fileSizeLimit};
    const rlimit addressSpace{setup.addressSpaceLimit, setup.addressSpaceLimit};
    if (::setrlimit(RLIMIT_FSIZE, &fileSize) != 0 || ::setrlimit(RLIMIT_AS, &addressSpace) != 0) ::_exit(251);
    ::execve(setup.program.c_str(), argv.data(), envp.data());
    ::_exit(252);
  }
  // The parent closes its copies of the child's ends, so the stalled pipe reaches end of file once
  // the program has closed its output.
  if (setup.in == Stream::silent) ::close(console[0]);
  if (setup.out == Stream::stalled) ::close(stalledOutput.ends[1]);
  // whileRunning runs before the stalled pipe is read, so the program stays blocked on its first
  // console write until the callback returns.
  if (setup.whileRunning) setup.whileRunning({child, outPath});
  std::string stalledBytes;
  if (setup.out == Stream::stalled) {
    stalledBytes = drained(stalledOutput);
    ::close(stalledOutput.ends[0]);
  }
  // The time limit starts here, after whileRunning and after draining.
  ProgramRun run = waitFor(child, setup.timeLimit);
  if (setup.in == Stream::silent) ::close(console[1]);
  if (setup.out == Stream::given) run.out = fileContents(outPath);
  if (setup.out == Stream::stalled) run.out = stalledBytes;
  // With combined streams the error text is already in run.out.
  if (setup.err == Stream::given && !setup.combineStreams) run.err = fileContents(errPath);
  return run;
}

ProgramRun runProgram(const std::string& directory, const std::string& input, bool combineStreams,
                      const std::string& program, const EnvironmentSettings& environment,
                      const std::vector<std::string>& arguments) {
  RunSetup setup;
  setup.input = input;
  setup.program = program;
  setup.arguments = arguments;
  setup.environment = environment;
  setup.combineStreams = combineStreams;
  // No time limit: the wait lasts as long as the program runs.
  setup.timeLimit = std::nullopt;
  return runProgram(directory, setup);
}

std::string parameterFile(const std::string& Twlo, const std::string& Twhi, const std::string& NstepsTw,
                          const std::string& Ewlo, const std::string& Ewhi, const std::string& NstepsEw,
                          const std::string& Compare, const std::string& Af) {
  // For example, ("300","300","0","1e9","1e9","0","F","4.5") gives
  // "300\n300\n0\n1e9\n1e9\n0\nF\n4.5\n".
  return Twlo + "\n" + Twhi + "\n" + NstepsTw + "\n" + Ewlo + "\n" + Ewhi + "\n" + NstepsEw + "\n" + Compare + "\n" +
         Af + "\n";
}

std::string tableIn(const std::string& directory, const std::string& noTable) {
  const std::string path = directory + "/" + kTableFileName;
  return fileExists(path) ? fileContents(path) : noTable;
}

ProgramRun runWithParameters(const std::string& directory, const std::string& parameters, const RunSetup& setup) {
  writeFile(directory + "/" + kParameterFileName, parameters);
  return runProgram(directory, setup);
}

// The table is read before the temporary directory is removed at return.
TableRun runOnParameters(const std::string& parameters, const RunSetup& setup, const std::string& noTable) {
  const TemporaryDirectory dir;
  TableRun result;
  result.run = runWithParameters(dir.path(), parameters, setup);
  result.table = tableIn(dir.path(), noTable);
  return result;
}

}  // namespace emission::e2e
