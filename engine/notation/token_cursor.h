// TokenCursor: finds where JSON tokens start, for the positions of the
// reader's own faults. nlohmann's SAX events carry no position, so the reader
// walks this cursor in step with them; the text before a token the parser has
// already lexed is valid JSON, which lets the cursor skip instead of parse.
// Used only by the notation reader.
#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

class TokenCursor {
 public:
  explicit TokenCursor(std::string_view text);

  // Offset of the token behind the next SAX event (a value, a key or a
  // bracket; separators are passed over), moving past it.
  std::size_t next();
  // Offset where the next event's token would start, without moving.
  std::size_t peek() const;

 private:
  std::size_t skip_space(std::size_t at) const;
  // One past the token starting at start, split the way nlohmann's lexer splits.
  std::size_t token_end(std::size_t start) const;
  std::size_t number_end(std::size_t at) const;

  std::string_view text_;
  std::size_t pos_;
};

}  // namespace engine
