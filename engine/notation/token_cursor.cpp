// TokenCursor: token boundaries following the JSON grammar.
#include "engine/notation/token_cursor.h"

#include <algorithm>

namespace engine {

namespace {

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

// Starting past a byte order mark keeps it out of the first token, while offsets still count from
// the true start of the text.
TokenCursor::TokenCursor(std::string_view text)
    : text_(text), pos_(text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0) {}

// Each value, key, open or close event in the builder must take exactly one token here, or later
// faults point at the wrong place. At the end of the text it keeps returning the text's size.
std::size_t TokenCursor::next() {
  const std::size_t start = peek();
  pos_ = start < text_.size() ? token_end(start) : start;
  return start;
}

std::size_t TokenCursor::peek() const {
  // Commas and colons are passed over because the parser raises no event for them; brackets do
  // count as tokens.
  std::size_t at = skip_space(pos_);
  while (at < text_.size() && (text_[at] == ',' || text_[at] == ':'))
    at = skip_space(at + 1);
  return at;
}

std::size_t TokenCursor::skip_space(std::size_t at) const {
  while (at < text_.size() && is_space(text_[at]))
    ++at;
  return at;
}

std::size_t TokenCursor::token_end(std::size_t start) const {
  const char c = text_[start];
  if (c == '"') {
    std::size_t at = start + 1;
    // An escape is stepped over whole, so in "a\"b" the inner quote does not end the text and the
    // result is start + 6. A trailing backslash can carry the index past the end, hence the clamp
    // below.
    while (at < text_.size() && text_[at] != '"')
      at += text_[at] == '\\' ? 2 : 1;
    return std::min(at + 1, text_.size());
  }
  if (c == '-' || is_digit(c))
    return number_end(start);
  if (is_letter(c)) {
    for (std::string_view literal : {"true", "false", "null"}) {
      if (text_.substr(start, literal.size()) == literal)
        return start + literal.size();
    }
    std::size_t at = start;
    while (at < text_.size() && is_letter(text_[at]))
      ++at;
    return at;
  }
  return start + 1;
}

// -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
std::size_t TokenCursor::number_end(std::size_t at) const {
  const auto digits = [&](std::size_t from) {
    while (from < text_.size() && is_digit(text_[from]))
      ++from;
    return from;
  };
  if (at < text_.size() && text_[at] == '-')
    ++at;
  // A leading zero ends the whole part: "012" gives "0", then "12".
  if (at < text_.size() && text_[at] == '0') {
    ++at;
  } else {
    at = digits(at);
  }
  if (at < text_.size() && text_[at] == '.')
    at = digits(at + 1);
  if (at < text_.size() && (text_[at] == 'e' || text_[at] == 'E')) {
    ++at;
    if (at < text_.size() && (text_[at] == '+' || text_[at] == '-'))
      ++at;
    at = digits(at);
  }
  return at;
}

}  // namespace engine
