// The failures of opening a file on the program's connection, numbered as
// the run-time error report numbers them. The parameter file and the result
// table share them.
#pragma once

#include <string_view>

namespace emission {

inline constexpr int permissionDeniedErrorNumber = 9;
inline constexpr int existingFileErrorNumber = 10;
inline constexpr int fileNotFoundErrorNumber = 29;
inline constexpr int openFailureErrorNumber = 30;
inline constexpr int noSuchDeviceErrorNumber = 42;
inline constexpr int fileNameSpecificationErrorNumber = 43;

// The error number of a refused open, from the operating system's code.
int openErrorNumber(int systemError);

// The report's message for an open error number, with "%d" for the unit
// and "%s" for the full path.
std::string_view openErrorPattern(int errorNumber);

// Refusals of write access (access denied, read-only medium), after which a
// file is opened once more for reading only.
bool refusesWriting(int systemError);

}  // namespace emission
