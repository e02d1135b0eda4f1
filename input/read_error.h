// The ways reading the parameter file can fail, as the run-time error
// report numbers them.
#pragma once

#include <optional>
#include <string_view>

#include "ground/file_open_errors.h"

namespace emission {

enum class ParameterFileError : int {
  permissionDenied = permissionDeniedErrorNumber,
  existingFile = existingFileErrorNumber,
  endOfFile = 24,
  fileNotFound = fileNotFoundErrorNumber,
  openFailure = openFailureErrorNumber,
  readFailure = 39,
  noSuchDevice = noSuchDeviceErrorNumber,
  fileNameSpecification = fileNameSpecificationErrorNumber,
  syntax = 59,
  conversion = 64,
};

// One failure of opening or reading the parameter file. The operating
// system's code is kept only where the report shows the system's own text
// (a failed open of no known kind, a failed read).
struct ReadError {
  ParameterFileError error = ParameterFileError::syntax;
  std::optional<int> systemError;

  friend bool operator==(const ReadError&, const ReadError&) = default;
};

// The failures of the notation itself, which carry no system code.
inline ReadError syntaxError() { return {ParameterFileError::syntax, std::nullopt}; }
inline ReadError conversionError() { return {ParameterFileError::conversion, std::nullopt}; }
inline ReadError endOfFileError() { return {ParameterFileError::endOfFile, std::nullopt}; }

// Exit status and number of the report line.
inline int errorNumberOf(ParameterFileError error) { return static_cast<int>(error); }

// The message of the report, with "%d" for the unit and "%s" for the path.
std::string_view parameterFileErrorPattern(ParameterFileError error);

}  // namespace emission
