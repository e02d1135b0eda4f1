/*
 * Turns the system error code of a failed open into the run-time report's error number, and turns
 * that number into the report's message pattern. A caller goes from the system error code through
 * openErrorNumber to openErrorPattern. refusesWriting picks the codes after which a file is opened
 * again for reading only.
 */
#include "ground/file_open_errors.h"

#include <cerrno>

namespace emission {

int openErrorNumber(int systemError) {
  switch (systemError) {
    case ENOENT:
    case ENOTDIR:
      return fileNotFoundErrorNumber;
    case EACCES:
    case EPERM:
    case EROFS:
      return permissionDeniedErrorNumber;
    case ENAMETOOLONG:
      return fileNameSpecificationErrorNumber;
    case EEXIST:
      return existingFileErrorNumber;
    case ENXIO:
    case ENODEV:
      return noSuchDeviceErrorNumber;
    // Any other code, 0 included, is reported as the generic open failure.
    default:
      return openFailureErrorNumber;
  }
}

std::string_view openErrorPattern(int errorNumber) {
  switch (errorNumber) {
    case permissionDeniedErrorNumber:
      return "permission to access file denied, unit %d, file %s";
    case existingFileErrorNumber:
      return "cannot overwrite existing file, unit %d, file %s";
    case fileNotFoundErrorNumber:
      return "file not found, unit %d, file %s";
    case noSuchDeviceErrorNumber:
      return "no such device, unit %d, file %s";
    case fileNameSpecificationErrorNumber:
      return "file name specification error, unit %d, file %s";
    // openFailureErrorNumber and any number not listed above get the generic pattern.
    default:
      return "open failure, unit %d, file %s";
  }
}

// These are the same three codes that openErrorNumber reports as permission denied.
bool refusesWriting(int systemError) { return systemError == EACCES || systemError == EPERM || systemError == EROFS; }

}  // namespace emission
