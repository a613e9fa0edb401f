// The text form of a Value: one JSON text per file, read and written so that
// every kind comes back as itself (see the design's "Value notation" table).
// Reading never throws and never hands back a half-read value; a fault comes
// back in the Result as a NotationError with its line, column and what was
// wanted. These functions print nothing: the caller knows whether a missing
// file is news. Needs engine/core/result.h, engine/notation/value.h and
// nlohmann json (only inside the .cpp).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/result.h"
#include "engine/notation/value.h"

namespace engine {

// Where a text went wrong and what would have been right there.
struct NotationError {
  std::string file;
  int line = 0;    // 1-based; 0 when the fault has no place in the text (an unreadable file)
  int column = 0;  // 1-based, counted in characters (UTF-8 code points)
  std::string expected;

  // "<file>:<line>:<column>: expected <expected>", or "<file>: expected <expected>" without a place.
  std::string message() const;
  // Passed on as a plain error, its message the line above.
  operator Error() const { return Error(message()); }
};

// Deepest nesting of arrays and dictionaries a text may have; deeper texts are
// refused so that no recursion over a value can run out of stack.
inline constexpr int kMaxNotationDepth = 512;

// Reads one value from text; file_name only labels the error.
Result<Value, NotationError> parse_notation(std::string_view text, std::string_view file_name = "<text>");

// The pretty text form: two-space indents, vectors and transforms on one line,
// ends with "\n". Reals are the shortest text that reads back to the same bits.
// A NaN or infinite real, or a dictionary key beginning with '$', is a programmer
// error (asserted); without asserts the real is written as null.
std::string to_notation(const Value& value);

// Reads a whole file; an unreadable file comes back as an error naming the path.
Result<Value, NotationError> read_notation_file(const std::filesystem::path& path);

}  // namespace engine
