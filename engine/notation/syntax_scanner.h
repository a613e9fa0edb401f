// The JSON grammar as our own small scanner: it finds the first place where a
// text stops being one well-formed JSON value and says what would have been
// right there. The notation reader builds values with nlohmann's parser and
// asks this scanner only once that parser has refused a text, so the place
// and the reason of a fault are ours and do not hang on how a library words
// its errors. It knows nothing of the notation's own rules (tags, duplicate
// keys, depth); those are the reader's. Needs only the standard library.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct SyntaxFault {
  std::size_t offset = 0;  // bytes from the start of the text, the byte order mark included
  std::string expected;    // what would have been right there, e.g. "',' or ']'"
};

// The first fault of text, or none when it is one JSON value with nothing after
// it but white space. A UTF-8 byte order mark may come first. A number must fit
// a double (a whole number whose digits do not is reported as one).
std::optional<SyntaxFault> find_syntax_fault(std::string_view text);

}  // namespace engine
