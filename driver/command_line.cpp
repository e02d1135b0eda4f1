/*
 * Handles the program's command-line arguments before any run. With no arguments it returns
 * nothing and the caller carries on. A help or version request writes its text to standard output
 * and yields 0. Anything else writes a complaint and a hint to standard error and yields
 * commandLineErrorStatus. The help text is built on each call from fixed prose, the default thread
 * cap and the README path supplied by the build.
 */
#include "driver/command_line.h"

#include <string>
#include <string_view>

#include "driver/sweep_options.h"
#include "ground/console.h"

namespace emission {
namespace {

// Both come from the build: the project's version and the README of the
// source tree the program was built from.
constexpr std::string_view programVersion = EMISSION_TF_VERSION;
constexpr std::string_view readmePath = EMISSION_TF_README;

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
  // The default cap is spliced in from maxDefaultSweepThreads rather than written into the prose.
  text += std::to_string(maxDefaultSweepThreads);
  text +=
      ")\n"
      "  EMISSION_TF_CONFIRM  the Romberg convergence rule of earlier tables:\n"
      "                       0 the original single test, 1 the one-stage\n"
      "                       confirmation of version 1.1 (by default the\n"
      "                       rule of this version)\n"
      "\n"
      "The parameter file, the table and every message are explained in the\n"
      "README of the source tree:\n  ";
  text += readmePath;
  text += '\n';
  return text;
}

bool asksForHelp(std::string_view argument) { return argument == "--help" || argument == "-h"; }
bool asksForVersion(std::string_view argument) { return argument == "--version"; }

// Quotes the offending argument, as in "emission_TF: unknown argument '-x'", and returns the
// status for the caller to exit with.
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
  // The first argument is checked before the count, so "emission_TF -x extra" is refused for -x,
  // not for extra.
  if (!asksForHelp(request) && !asksForVersion(request)) return refuse("unknown argument", request);
  // A valid request followed by anything, such as "--help now", is refused by naming the second
  // argument; any later ones are not looked at.
  if (argc > 2) return refuse("unexpected argument", argv[2]);
  if (asksForHelp(request)) {
    writeConsoleText(ConsoleStream::output, usageText());
  } else {
    writeConsoleText(ConsoleStream::output, "emission_TF " + std::string(programVersion) + "\n");
  }
  return 0;
}

}  // namespace emission
