#include "input/free_form_item.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "input/characters.h"

namespace emission {

namespace {

constexpr int endOfInput = InputCursor::endOfInput;

bool isLogicalLetter(int c) { return c == 'T' || c == 't' || c == 'F' || c == 'f'; }

// Characters that end a value before its line does.
bool endsValue(int c) { return isBlank(c) || c == ',' || c == '/' || c == ')'; }

void skipBlanksAndLineEnds(InputCursor& cursor) {
  for (int c = cursor.peek(); isBlank(c) || c == '\r' || c == '\n'; c = cursor.peek()) {
    cursor.advance();
  }
}

void skipDigits(InputCursor& cursor) {
  while (isDigit(cursor.peek())) cursor.advance();
}

// Moves to the end of a word whose characters carry no meaning. Carriage
// returns are passed too: either they belong to the line end, which stops
// at the line feed, or they are characters of the word.
void skipToEndOfWord(InputCursor& cursor) {
  for (int c = cursor.peek(); !endsValue(c) && c != '\n' && c != endOfInput; c = cursor.peek()) {
    cursor.advance();
  }
}

enum class Place { statement, firstPartOfPair };

ItemOutcome readValue(InputCursor& cursor, Place place);

ItemOutcome readQuotedText(InputCursor& cursor) {
  const int quote = cursor.peek();
  cursor.advance();
  for (;;) {
    const int c = cursor.peek();
    if (c == endOfInput) return syntaxError();  // never closed
    cursor.advance();
    if (c != quote) continue;
    // A doubled quote stands for the quote character itself.
    if (cursor.peek() != quote) return conversionError();  // no field takes a character value
    cursor.advance();
  }
}

ItemOutcome readLogical(InputCursor& cursor) {
  if (cursor.peek() == '.') cursor.advance();
  const int letter = cursor.peek();
  cursor.advance();
  skipToEndOfWord(cursor);  // .TRUE., true and Txyz are all just T
  return LogicalItem{letter == 'T' || letter == 't'};
}

struct NumericScan {
  std::string text;
  bool endedByAsterisk = false;
};
using ScanOutcome = std::variant<NumericScan, ReadError>;

// An Infinity or NaN word, whatever its characters, up to the end of the
// value. A NaN may carry a parenthesised text; the parenthesis that closes
// it belongs to the word.
ScanOutcome scanInfinityOrNanWord(InputCursor& cursor, std::string text) {
  bool parenthesisOpen = false;
  for (;;) {
    const int c = cursor.peek();
    if (c == ')' && parenthesisOpen) {
      text += ')';
      cursor.advance();
      break;
    }
    if (endsValue(c)) break;
    if (c == '\r') {
      if (cursor.atLineEnd()) break;
      while (cursor.peek() == '\r') {
        text += '\r';
        cursor.advance();
      }
      continue;
    }
    if (c == '\n' || c == endOfInput) break;
    if (c == '(') parenthesisOpen = true;
    text += static_cast<char>(c);
    cursor.advance();
  }
  return NumericScan{std::move(text), false};
}

ScanOutcome scanNumericText(InputCursor& cursor) {
  std::string text;
  bool sawDigit = false;
  bool sawPoint = false;
  bool sawExponentLetter = false;
  bool endedByAsterisk = false;
  for (;;) {
    const int c = cursor.peek();
    if (c == '*') {
      endedByAsterisk = true;
      break;
    }
    if (endsValue(c) || cursor.atLineEnd()) break;
    const bool afterSign = !text.empty() && isSign(text.back());
    if (beginsInfinityOrNan(c) && (text.empty() || (text.size() == 1 && afterSign))) {
      text += static_cast<char>(c);
      cursor.advance();
      return scanInfinityOrNanWord(cursor, std::move(text));
    }
    if (isDigit(c)) {
      sawDigit = true;
    } else if (isSign(c)) {
      if (afterSign) return syntaxError();
    } else if (c == '.') {
      if (sawPoint) return syntaxError();
      sawPoint = true;
    } else if (isExponentLetter(c)) {
      if (sawExponentLetter || text.empty() || afterSign) return syntaxError();
      sawExponentLetter = true;
    } else {
      return syntaxError();
    }
    text += static_cast<char>(c);
    cursor.advance();
  }
  if (!sawDigit || isSign(text.back())) return syntaxError();
  return NumericScan{std::move(text), endedByAsterisk};
}

// The second part of a pair is dropped, but it must look like a number:
// sign, digits, optional point and digits, optional exponent letter and
// unsigned digits; or a sign and an Infinity or NaN word.
std::optional<ReadError> checkSecondPartOfPair(InputCursor& cursor) {
  if (isSign(cursor.peek())) cursor.advance();
  const int first = cursor.peek();
  if (first == endOfInput) return endOfFileError();
  if (beginsInfinityOrNan(first)) {
    skipToEndOfWord(cursor);
    return std::nullopt;
  }
  if (!isDigit(first)) return syntaxError();
  skipDigits(cursor);
  if (cursor.peek() == '.') {
    cursor.advance();
    skipDigits(cursor);
  }
  if (isExponentLetter(cursor.peek())) {
    cursor.advance();
    const int c = cursor.peek();
    if (c == endOfInput) return endOfFileError();
    if (!isDigit(c)) return syntaxError();
    skipDigits(cursor);
  }
  return std::nullopt;
}

// A pair keeps its first part; blanks and line ends may stand around both
// parts, so the pair may go on over several lines.
ItemOutcome readPair(InputCursor& cursor) {
  cursor.advance();  // (
  skipBlanksAndLineEnds(cursor);
  if (cursor.peek() == endOfInput) return endOfFileError();
  ItemOutcome first = readValue(cursor, Place::firstPartOfPair);
  if (std::holds_alternative<ReadError>(first)) return first;

  skipBlanksAndLineEnds(cursor);
  if (cursor.peek() == endOfInput) return endOfFileError();
  if (cursor.peek() != ',') return syntaxError();
  cursor.advance();

  skipBlanksAndLineEnds(cursor);
  if (const auto error = checkSecondPartOfPair(cursor)) return *error;

  skipBlanksAndLineEnds(cursor);
  if (cursor.peek() == endOfInput) return endOfFileError();
  if (cursor.peek() != ')') return syntaxError();
  cursor.advance();
  return first;
}

bool isDecimalInteger(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return isDigit(c); });
}

ItemOutcome readValue(InputCursor& cursor, Place place) {
  for (;;) {
    const int c = cursor.peek();
    // The comma is left in place: inside a pair it also separates the parts.
    if (c == ',') return NullItem{};
    // A pair needs both parts and its closing parenthesis, so a slash or a
    // second opening parenthesis cannot stand for its first part.
    if (c == '/') {
      if (place == Place::firstPartOfPair) return syntaxError();
      cursor.advance();
      return NullItem{};
    }
    if (c == '(') {
      if (place == Place::firstPartOfPair) return syntaxError();
      return readPair(cursor);
    }
    if (c == '\'' || c == '"') return readQuotedText(cursor);
    if (isLogicalLetter(c) || (c == '.' && isLogicalLetter(cursor.peek(1)))) {
      return readLogical(cursor);
    }

    ScanOutcome scanned = scanNumericText(cursor);
    if (const auto* error = std::get_if<ReadError>(&scanned)) return *error;
    NumericScan& scan = std::get<NumericScan>(scanned);
    if (!scan.endedByAsterisk) return NumericItem{std::move(scan.text)};

    // A repeat count: one statement takes one value, so only what follows
    // the asterisk matters.
    if (!isDecimalInteger(scan.text)) return conversionError();
    cursor.advance();  // *
    const int next = cursor.peek();
    if (isBlank(next) || next == ',' || cursor.atLineEnd()) return NullItem{};
    // The value follows the asterisk directly and is read as if it stood alone.
  }
}

}  // namespace

ItemOutcome readFreeFormItem(InputCursor& cursor) {
  skipBlanksAndLineEnds(cursor);
  ItemOutcome outcome =
      cursor.peek() == endOfInput ? ItemOutcome{endOfFileError()} : readValue(cursor, Place::statement);
  // A failed read looks like the end of the data to everything above; it is
  // reported as what it is.
  if (cursor.failure()) return ReadError{ParameterFileError::readFailure, cursor.failure()};
  return outcome;
}

}  // namespace emission
