// Console interrupts: control-C (SIGINT), control-BREAK (SIGQUIT) and the
// closing of the console (SIGHUP, SIGTERM) end the run with a report.
#pragma once

namespace emission {

inline constexpr int controlCExitStatus = 130;  // the shell's convention for SIGINT
inline constexpr int controlBreakExitStatus = 1;
inline constexpr int windowCloseExitStatus = 2;

// Installs the interrupt handlers and ignores SIGPIPE, so that a closed
// console never costs a row of the table, and SIGXFSZ, so that a file-size
// limit fails a table write instead of killing the run.
void installInterruptHandlers();

}  // namespace emission
