// Inputs kept from fuzzing the parameter reader (input/tests/fuzz). The
// name of each file says what it must give: "ok_" the parameters,
// "end_of_file_", "syntax_" or "conversion_" that error. Each must give the
// same when read one byte at a time and with CR LF line ends, as the fuzz
// target demands of every input.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "input/byte_source.h"
#include "input/parameter_parser.h"
#include "input/tests/parse_properties.h"

namespace emission {
namespace {

// From the build: __FILE__ may be relative to the build folder (ccache's
// base_dir makes it so), which the test does not run in.
const std::filesystem::path keptInputs = EMISSION_FUZZ_REGRESSIONS_DIR;

using testing_support::ByteByByteSource;
using testing_support::sameOutcome;
using testing_support::withCrLf;

// Nothing for "ok_", else the error that the name announces.
std::optional<ParameterFileError> expectedError(const std::string& name) {
  if (name.starts_with("end_of_file_")) return ParameterFileError::endOfFile;
  if (name.starts_with("syntax_")) return ParameterFileError::syntax;
  if (name.starts_with("conversion_")) return ParameterFileError::conversion;
  return std::nullopt;
}

TEST(FuzzRegression, KeptInputsGiveTheirResultHoweverTheyAreRead) {
  ASSERT_TRUE(std::filesystem::is_directory(keptInputs)) << keptInputs;
  int inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(keptInputs)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    std::ifstream file(entry.path(), std::ios::binary);
    const std::string contents(std::istreambuf_iterator<char>(file), {});

    const ParseOutcome outcome = parseRunParameters(contents);
    const std::optional<ParameterFileError> expected = expectedError(name);
    if (expected) {
      ASSERT_TRUE(std::holds_alternative<ReadError>(outcome)) << name;
      EXPECT_EQ(std::get<ReadError>(outcome), (ReadError{*expected, std::nullopt})) << name;
    } else {
      ASSERT_TRUE(name.starts_with("ok_")) << name << ": name announces no result";
      EXPECT_TRUE(std::holds_alternative<RunParameters>(outcome)) << name;
    }

    ByteByByteSource byteByByte(contents);
    EXPECT_TRUE(sameOutcome(outcome, parseRunParameters(byteByByte))) << name;
    EXPECT_TRUE(sameOutcome(outcome, parseRunParameters(withCrLf(contents)))) << name;
    ++inputs;
  }
  EXPECT_GT(inputs, 0) << "no input in " << keptInputs;
}

}  // namespace
}  // namespace emission
