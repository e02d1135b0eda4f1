#include "driver/command_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "driver/sweep_options.h"
#include "ground/console.h"

namespace emission {
namespace {

// From the build: the project's version, and where `cmake --install` puts
// the program and its documentation, relative to the install prefix.
constexpr std::string_view programVersion = EMISSION_TF_VERSION;
constexpr std::string_view installedBinDir = EMISSION_TF_BIN_DIR;
constexpr std::string_view installedDocDir = EMISSION_TF_DOC_DIR;

// The folder of the running program, from Linux's /proc; empty when unknown.
std::string programFolder() {
  std::string path(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(length));
  return path.substr(0, path.rfind('/'));
}

// The installed README beside an installed program (prefix/bin/emission_TF
// and prefix/share/doc/emission_TF/README.md), wherever the prefix was
// moved; a program not installed (run from its build tree) names the place
// under the prefix.
std::string readmeLocation() {
  const std::string folder = programFolder();
  std::string binSuffix(1, '/');
  binSuffix += installedBinDir;
  if (folder.size() > binSuffix.size() && folder.ends_with(binSuffix)) {
    std::string readme = folder.substr(0, folder.size() - binSuffix.size());
    readme += '/';
    readme += installedDocDir;
    readme += "/README.md";
    struct stat status {};
    if (::stat(readme.c_str(), &status) == 0) return readme;
  }
  std::string words(installedDocDir);
  words += "/README.md under the install prefix";
  return words;
}

std::string usageText() {
  std::string text =
      "Usage: emission_TF [--help | --version]\n"
      "\n"
      "Computes the electron emission current density of a hot metal wall under\n"
      "an applied electric field (Murphy-Good jMG, and on request its ratios to the\n"
      "jH, Richardson, Richardson-Schottky and Fowler-Nordheim formulas) over a\n"
      "grid of wall temperatures and fields.\n"
      "\n"
      "Run without arguments, it reads the parameter file input_emission_TF.dat\n"
      "in the working directory and writes the result table emission_TF.dat\n"
      "beside it, replacing an existing one. It waits for Enter after a warning\n"
      "and at the end; emission_TF < /dev/null runs unattended.\n"
      "\n"
      "Options:\n"
      "  -h, --help           show this help and exit\n"
      "  --version            show the version and exit\n"
      "\n"
      "Environment:\n"
      "  EMISSION_TF_THREADS  threads of the sweep, a whole number from 1 to 256\n"
      "                       (by default the hardware threads, at most ";
  text += std::to_string(maxDefaultSweepThreads);
  text +=
      ")\n"
      "  EMISSION_TF_CONFIRM  the Romberg convergence rule of earlier tables:\n"
      "                       0 the original single test, 1 the one-stage\n"
      "                       confirmation of version 1.1 (by default the\n"
      "                       rule of this version)\n"
      "\n"
      "The parameter file, the table and every message are explained in the\n"
      "README installed with the program:\n  ";
  text += readmeLocation();
  text += '\n';
  return text;
}

bool asksForHelp(std::string_view argument) { return argument == "--help" || argument == "-h"; }
bool asksForVersion(std::string_view argument) { return argument == "--version"; }

int refuse(std::string_view complaint, std::string_view argument) {
  std::string text = "emission_TF: ";
  text += complaint;
  text += " '";
  text += argument;
  text += "'\nTry 'emission_TF --help' for more information.\n";
  writeConsoleText(ConsoleStream::error, text);
  return commandLineErrorStatus;
}

}  // namespace

std::optional<int> answerCommandLine(int argc, const char* const argv[]) {
  if (argc < 2) return std::nullopt;
  const std::string_view request = argv[1];
  if (!asksForHelp(request) && !asksForVersion(request)) return refuse("unknown argument", request);
  if (argc > 2) return refuse("unexpected argument", argv[2]);
  if (asksForHelp(request)) {
    writeConsoleText(ConsoleStream::output, usageText());
  } else {
    writeConsoleText(ConsoleStream::output, "emission_TF " + std::string(programVersion) + "\n");
  }
  return 0;
}

}  // namespace emission
