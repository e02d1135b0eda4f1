#include "input/read_error.h"

namespace emission {

std::string_view parameterFileErrorPattern(ParameterFileError error) {
  switch (error) {
    case ParameterFileError::permissionDenied:
      return "permission to access file denied, unit %d, file %s";
    case ParameterFileError::existingFile:
      return "cannot overwrite existing file, unit %d, file %s";
    case ParameterFileError::endOfFile:
      return "end-of-file during read, unit %d, file %s";
    case ParameterFileError::fileNotFound:
      return "file not found, unit %d, file %s";
    case ParameterFileError::openFailure:
      return "open failure, unit %d, file %s";
    case ParameterFileError::readFailure:
      return "error during read, unit %d, file %s";
    case ParameterFileError::noSuchDevice:
      return "no such device, unit %d, file %s";
    case ParameterFileError::fileNameSpecification:
      return "file name specification error, unit %d, file %s";
    case ParameterFileError::syntax:
      return "list-directed I/O syntax error, unit %d, file %s";
    case ParameterFileError::conversion:
      return "input conversion error, unit %d, file %s";
  }
  return "open failure, unit %d, file %s";
}

}  // namespace emission
