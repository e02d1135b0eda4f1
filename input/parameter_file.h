// Opening and reading the parameter file "input_emission_TF.dat" of the
// working directory.
#pragma once

#include <string_view>

#include "ground/file_connection.h"
#include "input/run_parameters.h"

namespace emission {

inline constexpr std::string_view parameterFileName = "input_emission_TF.dat";

// The values read and the connection, still open on the parameter file;
// opening the result table on the same connection closes it.
struct ParameterFileRead {
  RunParameters params;
  FileConnection connection;
};

// Opens the parameter file and reads its eight values. Any failure of the
// open or of a read ends the run with the run-time error report.
ParameterFileRead readRunParameters();

}  // namespace emission
