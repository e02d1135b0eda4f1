/*
 * Maps each parameter file error to the message pattern of the run-time report, which takes a unit
 * number and a file name.
 */
#include "input/read_error.h"

#include "ground/file_open_errors.h"

namespace emission {

std::string_view parameterFileErrorPattern(ParameterFileError error) {
  switch (error) {
    case ParameterFileError::permissionDenied:
    case ParameterFileError::existingFile:
    case ParameterFileError::fileNotFound:
    case ParameterFileError::openFailure:
    case ParameterFileError::noSuchDevice:
    case ParameterFileError::fileNameSpecification:
      // Open errors share the patterns used for file opening, looked up by their error number.
      return openErrorPattern(errorNumberOf(error));
    case ParameterFileError::endOfFile:
      return "end-of-file during read, unit %d, file %s";
    case ParameterFileError::readFailure:
      return "error during read, unit %d, file %s";
    case ParameterFileError::syntax:
      return "list-directed I/O syntax error, unit %d, file %s";
    case ParameterFileError::conversion:
      return "input conversion error, unit %d, file %s";
  }
  // This is reached only for a value outside the enumeration, and such a value falls back to the
  // open-failure pattern.
  return openErrorPattern(openFailureErrorNumber);
}

}  // namespace emission
