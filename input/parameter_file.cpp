#include "input/parameter_file.h"

#include <sys/stat.h>

#include <string>
#include <utility>
#include <variant>

#include "ground/console.h"
#include "ground/file_open_errors.h"
#include "input/byte_source.h"
#include "input/parameter_parser.h"
#include "input/read_error.h"

namespace emission {

namespace {

ParameterFileError openErrorOf(int systemError) {
  return static_cast<ParameterFileError>(openErrorNumber(systemError));
}

[[noreturn]] void reportParameterFileError(const ReadError& failure, const std::string& fullPath) {
  // Only a failed read and an open failure of no known kind show the
  // operating system's own text.
  const bool showsSystemText =
      failure.error == ParameterFileError::readFailure || failure.error == ParameterFileError::openFailure;
  reportFileError(errorNumberOf(failure.error), fileErrorText(parameterFileErrorPattern(failure.error), fullPath),
                  showsSystemText ? failure.systemError : std::nullopt);
}

// Only a regular file is asked for write access. A named pipe opened for
// writing as well would hold a writer of its own, so its end would never
// come; pipes and devices are only read. A directory keeps the read-write
// open, which refuses it at once.
bool onlyToBeRead(const std::string& name) {
  struct stat status {};
  return ::stat(name.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

// A regular file is asked for read and write access first, as every file
// on the connection is; it is never written, so a file or medium that
// refuses writing is opened for reading only.
FileConnection openParameterFile(const std::string& fullPath) {
  const std::string name(parameterFileName);
  const OpenedFile opened = onlyToBeRead(name) ? openReadOnly(name) : openReadWriteOrReadOnly(name);
  if (opened.fd < 0) {
    reportParameterFileError({openErrorOf(opened.systemError), opened.systemError}, fullPath);
  }
  return FileConnection(opened.fd, fullPath, opened.readOnly);
}

}  // namespace

ParameterFileRead readRunParameters() {
  const std::string fullPath = fullPathOf(parameterFileName);
  FileConnection connection = openParameterFile(fullPath);
  FileByteSource source(connection.fd());
  ParseOutcome outcome = parseRunParameters(source);
  if (const auto* failure = std::get_if<ReadError>(&outcome)) {
    reportParameterFileError(*failure, fullPath);
  }
  return {std::get<RunParameters>(outcome), std::move(connection)};
}

}  // namespace emission
