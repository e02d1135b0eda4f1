// The eight values of the parameter file, read from any byte source. Never
// ends the run: a failure comes back as the error the report would show.
#pragma once

#include <string_view>
#include <variant>

#include "input/byte_source.h"
#include "input/read_error.h"
#include "input/run_parameters.h"

namespace emission {

using ParseOutcome = std::variant<RunParameters, ReadError>;

// One statement per field in file order, each from the line after the one
// on which the previous statement ended. Nothing behind the eighth value is
// asked of the source. A field that gets a null value or a slash keeps zero.
ParseOutcome parseRunParameters(ByteSource& source);

ParseOutcome parseRunParameters(std::string_view fileContents);

}  // namespace emission
