#include "ground/interrupts.h"

#include <unistd.h>

#include <csignal>
#include <cstring>

#include "ground/status_line.h"

namespace emission {
namespace {

// Only async-signal-safe calls here: write(2) and _exit(2). Every table
// record is already with the operating system, so nothing is lost.
[[noreturn]] void abortRun(const char* report, int exitStatus) {
  eraseStatusLine();
  [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, report, std::strlen(report));
  ::_exit(exitStatus);
}

void onControlC(int) {
  abortRun("emrun: error (200): program aborting due to control-C event\r\n", controlCExitStatus);
}
void onControlBreak(int) {
  abortRun("emrun: error (200): program aborting due to control-BREAK event\r\n", controlBreakExitStatus);
}
void onWindowClose(int) {
  abortRun("emrun: error (200): program aborting due to window-CLOSE event\r\n", windowCloseExitStatus);
}

void install(int signalNumber, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signalNumber, &action, nullptr);
}

}  // namespace

void installInterruptHandlers() {
  install(SIGINT, onControlC);
  install(SIGQUIT, onControlBreak);
  install(SIGHUP, onWindowClose);
  install(SIGTERM, onWindowClose);
  std::signal(SIGPIPE, SIG_IGN);
  // A write beyond the file-size limit then fails like one on a full disk,
  // and the torn record is cut off, instead of the signal ending the run.
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace emission
