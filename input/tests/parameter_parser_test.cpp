// The whole parameter file: eight statements, each from a fresh line.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "input/byte_source.h"
#include "input/parameter_parser.h"
#include "input/tests/parse_properties.h"

namespace emission {
namespace {

using testing_support::bitsOf;

// Hands out at most `chunk` bytes per request, then fails with `failure`
// (or reports the end) once the text is used up. Records how far it was read.
class ScriptedSource final : public ByteSource {
 public:
  // Without `failure` the source reports the end once the text is used up; with a code it reports
  // that failure instead.
  ScriptedSource(std::string text, std::size_t chunk, std::optional<int> failure = std::nullopt)
      : text_(std::move(text)), chunk_(chunk), failure_(failure) {}

  // Once everything is delivered, every further request gives zero bytes with `failure_`, and the
  // flag records that the reader asked.
  ChunkRead readSome(std::span<char> into) override {
    if (delivered_ == text_.size()) {
      failedOrEnded_ = true;
      return {0, failure_};
    }
    // Bounded by the caller's buffer, the chunk and what is left, so a chunk of 1 forces one byte
    // per request.
    const std::size_t count = std::min({into.size(), chunk_, text_.size() - delivered_});
    std::copy_n(text_.data() + delivered_, count, into.data());
    delivered_ += count;
    return {count, std::nullopt};
  }
  bool askedPastTheText() const { return failedOrEnded_; }

 private:
  std::string text_;
  std::size_t chunk_;
  std::optional<int> failure_;
  std::size_t delivered_ = 0;
  bool failedOrEnded_ = false;
};

// Doubles are compared by bit pattern, so -0.0 against 0.0 and NaNs of different bits count as
// different.
void expectSameBits(const RunParameters& a, const RunParameters& b) {
  EXPECT_EQ(bitsOf(a.Twlo), bitsOf(b.Twlo));
  EXPECT_EQ(bitsOf(a.Twhi), bitsOf(b.Twhi));
  EXPECT_EQ(a.NstepsTw, b.NstepsTw);
  EXPECT_EQ(bitsOf(a.Ewlo), bitsOf(b.Ewlo));
  EXPECT_EQ(bitsOf(a.Ewhi), bitsOf(b.Ewhi));
  EXPECT_EQ(a.NstepsEw, b.NstepsEw);
  EXPECT_EQ(a.Compare, b.Compare);
  EXPECT_EQ(bitsOf(a.Af), bitsOf(b.Af));
}

// Records a failure and returns all-zero parameters, so the caller's own checks still run.
RunParameters parsedOrFail(const ParseOutcome& outcome) {
  if (const auto* error = std::get_if<ReadError>(&outcome)) {
    ADD_FAILURE() << "error " << errorNumberOf(error->error);
    return {};
  }
  return std::get<RunParameters>(outcome);
}

using testing_support::withCrLf;

// Each line carries its value and then notes the statement must ignore; ".TRUE." stores -1 in
// Compare and "-3" keeps its sign.
const std::string annotatedFile =
    "300.0   Twlo (K)\n"
    "3000.0,Twhi\n"
    "27 NstepsTw\n"
    "1.0d7\tEwlo (V/m)\n"
    "1.0+10/Ewhi\n"
    "-3 NstepsEw: ten values per decade\n"
    ".TRUE. Compare\n"
    "4.5 Af (eV)\n";

TEST(ParameterParser, ReadsAnAnnotatedFileInFieldOrder) {
  const RunParameters params = parsedOrFail(parseRunParameters(annotatedFile));
  expectSameBits(params, RunParameters{300.0, 3000.0, 27, 1.0e7, 1.0e10, -3, -1, 4.5});
}

TEST(ParameterParser, CrLfLineEndsReadLikeLf) {
  // "2*3000.0" gives 3000.0, "(27, 0)" gives 27, the lone comma leaves Ewlo zero, and "F" gives
  // Compare 0.
  const std::string file = "\n  300.0\n\n2*3000.0 \n(27, 0)\n,\n1e10\n-3\nF\nNaN(7)\n";
  const RunParameters lf = parsedOrFail(parseRunParameters(file));
  const RunParameters crlf = parsedOrFail(parseRunParameters(withCrLf(file)));
  expectSameBits(lf, crlf);
  expectSameBits(parsedOrFail(parseRunParameters(annotatedFile)),
                 parsedOrFail(parseRunParameters(withCrLf(annotatedFile))));
  EXPECT_EQ(lf.NstepsTw, 27);
  EXPECT_EQ(lf.Ewlo, 0.0);  // the comma left it unwritten
  EXPECT_EQ(lf.Ewhi, 1e10);
  EXPECT_TRUE(std::isnan(lf.Af));
}

TEST(ParameterParser, EmptyAndBlankLinesBetweenValuesArePassedOver) {
  // The seventh value 7 is kept as given in the logical field, not reduced to -1.
  const RunParameters params = parsedOrFail(parseRunParameters("\n\n1\n \t \n\n2\n3\n\r\n4\n5\n\n\n\n6\n   \n7\n\n8"));
  expectSameBits(params, RunParameters{1.0, 2.0, 3, 4.0, 5.0, 6, 7, 8.0});
}

TEST(ParameterParser, EachStatementStartsOnTheLineAfterThePreviousOne) {
  // Every value is followed on its line by others that the next statement
  // must not take.
  const RunParameters params =
      parsedOrFail(parseRunParameters(",99\n/ 98\n(5,\n 0) 97\n2* 96\n1 2 3\n-4 5\nT 0\n6 7\n"));
  // ",99" and "/ 98" leave Twlo and Twhi zero, the pair spanning two lines gives 5, "2* 96" leaves
  // Ewlo zero, and "1 2 3" gives only its 1.
  expectSameBits(params, RunParameters{0.0, 0.0, 5, 0.0, 1.0, -4, -1, 6.0});
}

TEST(ParameterParser, TheRestOfAValuesLineIsNeverLookedAt) {
  // Unclosed quotes, a non-ASCII byte and stray signs after each value are never read, so none
  // becomes an error.
  const RunParameters params = parsedOrFail(parseRunParameters("1 'open\n2 \xff\n3,(\n4/\"\n5)*\n6\t!\n.t.=\n8 ;\n"));
  expectSameBits(params, RunParameters{1.0, 2.0, 3, 4.0, 5.0, 6, -1, 8.0});
}

TEST(ParameterParser, UnwrittenFieldsKeepZero) {
  // The last comma has no line end; the end of data still closes that statement.
  const RunParameters params = parsedOrFail(parseRunParameters(",\n/\n,\n2*\n/\n, \n3* \n,"));
  expectSameBits(params, RunParameters{});
}

TEST(ParameterParser, EndOfFileBeforeAValue) {
  // Fewer than eight statements gives end of file; in "7 8" the 8 shares the seventh value's line
  // and is skipped.
  for (const std::string& file : {std::string(""), std::string("\n\n  \r\n"), std::string("1\n2\n3\n4\n5\n6\n7\n"),
                                  std::string("1\n2\n3\n4\n5\n6\n7\n\n \n"), std::string("1\n2\n3\n4\n5\n6\n7 8")}) {
    const ParseOutcome outcome = parseRunParameters(file);
    ASSERT_TRUE(std::holds_alternative<ReadError>(outcome)) << file;
    EXPECT_EQ(std::get<ReadError>(outcome), (ReadError{ParameterFileError::endOfFile, std::nullopt})) << file;
  }
}

TEST(ParameterParser, ByteOrderMarkIsASyntaxError) {
  const ParseOutcome outcome = parseRunParameters(
      "\xef\xbb\xbf"
      "1\n2\n3\n4\n5\n6\n7\n8\n");
  ASSERT_TRUE(std::holds_alternative<ReadError>(outcome));
  EXPECT_EQ(std::get<ReadError>(outcome).error, ParameterFileError::syntax);
}

// A chunk of 1 also proves that the reader stops requesting as soon as the eighth value is ended;
// with larger chunks the failure may be delivered, but must not surface.
TEST(ParameterParser, NothingAfterTheEighthValueIsRead) {
  // Each file ends its eighth value where the source fails: a failure
  // there must never be seen, however the bytes are cut into chunks.
  for (const std::string& eighth :
       {std::string("8\n"), std::string("8 rest"), std::string("8\r\n"), std::string("(8, 1)"), std::string("8,")}) {
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
      ScriptedSource source("1\n2\n3\n4\n5\n6\n7\n" + eighth, chunk, EIO);
      const RunParameters params = parsedOrFail(parseRunParameters(source));
      EXPECT_EQ(params.Af, 8.0) << eighth;
      if (chunk == 1) {
        EXPECT_FALSE(source.askedPastTheText()) << eighth;
      }
    }
  }
  // Garbage on later lines never counts.
  EXPECT_EQ(parsedOrFail(parseRunParameters("1\n2\n3\n4\n5\n6\n7\n8\n'\xff\n\"")).Af, 8.0);
}

// A failure before the eighth value ends, whether in blanks, in a value or in an open quote, gives
// readFailure with the system's code.
TEST(ParameterParser, FailedReadIsErrorWithTheSystemCode) {
  for (const std::string& text : {std::string(""), std::string("1\n2\n3"), std::string("1\n2\n3\n4\n5\n6\n7\n  "),
                                  std::string("1\n'open quote")}) {
    ScriptedSource source(text, 2, EIO);
    const ParseOutcome outcome = parseRunParameters(source);
    ASSERT_TRUE(std::holds_alternative<ReadError>(outcome)) << text;
    EXPECT_EQ(std::get<ReadError>(outcome), (ReadError{ParameterFileError::readFailure, EIO})) << text;
  }
}

TEST(ParameterParser, ChunkBoundariesDoNotChangeTheResult) {
  // Stray carriage returns, a pair spanning lines and "NaN(1)x" must read alike however the bytes
  // arrive.
  const std::string file =
      withCrLf("\r\r\n 300.0\r\r\n\r\n2*3000.0\n(27,\n  2.5e3 )\n1e7\r\n+Infinity\n-3\n.false.\nNaN(1)x\n");
  const RunParameters whole = parsedOrFail(parseRunParameters(file));
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{5}}) {
    ScriptedSource source(file, chunk);
    expectSameBits(parsedOrFail(parseRunParameters(source)), whole);
  }
  // "+Infinity" gives infinity and ".false." gives Compare 0 in every chunking.
  EXPECT_EQ(whole.Ewhi, std::numeric_limits<double>::infinity());
  EXPECT_EQ(whole.Compare, 0);
}

}  // namespace
}  // namespace emission
