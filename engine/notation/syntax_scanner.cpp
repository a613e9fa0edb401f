// The scanner: a lexer that checks each token byte by byte (texts, escapes,
// UTF-8, numbers) and a grammar loop over a stack of open containers, so no
// nesting can run it out of stack. It stops at the first fault. A token is
// read whole before the grammar looks at it, so a broken text or number is
// reported inside it even where no value was wanted.
#include "engine/notation/syntax_scanner.h"

#include <charconv>
#include <cstdint>
#include <system_error>
#include <vector>

namespace engine {

namespace {

constexpr const char* kValue = "a value";
constexpr const char* kKey = "a key in double quotes";
constexpr const char* kColon = "':'";
constexpr const char* kArrayGoesOn = "',' or ']'";
constexpr const char* kDictionaryGoesOn = "',' or '}'";
constexpr const char* kEnd = "end of text";
constexpr const char* kClosingQuote = "'\"' to close the text";
constexpr const char* kEscape = "an escape: \\\" \\\\ \\/ \\b \\f \\n \\r \\t or \\u";
constexpr const char* kHexDigits = "4 hex digits after \\u";
constexpr const char* kSurrogatePair = "a UTF-16 surrogate pair";
constexpr const char* kControl = "control characters escaped";
constexpr const char* kUtf8 = "UTF-8 text";
constexpr const char* kDigit = "a digit";
constexpr const char* kByteOrderMark = "a UTF-8 byte order mark";
constexpr const char* kRealRange = "a real within the range of a double";
constexpr const char* kWholeRange = "a whole number that fits in 64 bits";

enum class Token {
  End,
  OpenArray,
  CloseArray,
  OpenDictionary,
  CloseDictionary,
  Colon,
  Comma,
  Text,
  Number,
  Literal,
  Other
};

// What the grammar allows next.
enum class Want {
  Value,
  ValueOrClose,  // just after '['
  KeyOrClose,    // just after '{'
  Key,           // after ',' in a dictionary
  Colon,
  Next,  // after a value: ',' or the container's close, or the end of the text at the top
};

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
int hex_value(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// The power of ten of a number's leading digit, from its text: "0.05" is -2,
// "12e3" is 4. Saturates far beyond any double. Only called on digits that are
// not all zero.
std::int64_t leading_power(std::string_view number) {
  std::int64_t integer_digits = 0;
  std::int64_t first_nonzero = -1;  // index among all mantissa digits
  std::int64_t digit_index = 0;
  bool in_fraction = false;
  std::size_t at = number[0] == '-' ? 1 : 0;
  for (; at < number.size() && number[at] != 'e' && number[at] != 'E'; ++at) {
    if (number[at] == '.') {
      in_fraction = true;
      continue;
    }
    if (first_nonzero < 0 && number[at] != '0')
      first_nonzero = digit_index;
    ++digit_index;
    if (!in_fraction)
      ++integer_digits;
  }
  std::int64_t exponent = 0;
  if (at < number.size()) {
    ++at;
    const bool negative = number[at] == '-';
    if (number[at] == '+' || number[at] == '-')
      ++at;
    for (; at < number.size(); ++at) {
      if (exponent < 1'000'000'000)
        exponent = exponent * 10 + (number[at] - '0');
    }
    if (negative)
      exponent = -exponent;
  }
  return integer_digits - first_nonzero - 1 + exponent;
}

// True when a well-formed number is too large for a double (one too small
// becomes zero or a denormal, which a double holds).
bool overflows_double(std::string_view number) {
  double ignored = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), ignored);
  if (ec != std::errc::result_out_of_range)
    return false;
  return leading_power(number) >= 0;
}

class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  std::optional<SyntaxFault> run() {
    std::size_t at = 0;
    if (!text_.empty() && static_cast<unsigned char>(text_[0]) == 0xEF) {
      if (text_.size() < 2 || static_cast<unsigned char>(text_[1]) != 0xBB)
        return fault(1, kByteOrderMark);
      if (text_.size() < 3 || static_cast<unsigned char>(text_[2]) != 0xBF)
        return fault(2, kByteOrderMark);
      at = 3;
    }
    std::vector<char> open;  // '[' or '{' of each container not yet closed
    Want want = Want::Value;
    for (;;) {
      while (at < text_.size() && is_space(text_[at]))
        ++at;
      const std::size_t start = at;
      Token token = Token::End;
      if (auto bad = lex(at, token))
        return bad;
      switch (want) {
        case Want::ValueOrClose:
          if (token == Token::CloseArray) {
            open.pop_back();
            want = Want::Next;
            break;
          }
          [[fallthrough]];
        case Want::Value:
          if (token == Token::OpenArray || token == Token::OpenDictionary) {
            open.push_back(token == Token::OpenArray ? '[' : '{');
            want = token == Token::OpenArray ? Want::ValueOrClose : Want::KeyOrClose;
          } else if (token == Token::Text || token == Token::Literal || token == Token::Number) {
            if (token == Token::Number && overflows_double(text_.substr(start, at - start))) {
              const bool whole =
                  text_.substr(start, at - start).find_first_of(".eE") == std::string_view::npos;
              return fault(start, whole ? kWholeRange : kRealRange);
            }
            want = Want::Next;
          } else {
            return fault(start, kValue);
          }
          break;
        case Want::KeyOrClose:
          if (token == Token::CloseDictionary) {
            open.pop_back();
            want = Want::Next;
            break;
          }
          [[fallthrough]];
        case Want::Key:
          if (token != Token::Text)
            return fault(start, kKey);
          want = Want::Colon;
          break;
        case Want::Colon:
          if (token != Token::Colon)
            return fault(start, kColon);
          want = Want::Value;
          break;
        case Want::Next:
          if (open.empty()) {
            if (token != Token::End)
              return fault(start, kEnd);
            return std::nullopt;
          }
          const bool array = open.back() == '[';
          if (token == Token::Comma) {
            want = array ? Want::Value : Want::Key;
          } else if (token == (array ? Token::CloseArray : Token::CloseDictionary)) {
            open.pop_back();
          } else {
            return fault(start, array ? kArrayGoesOn : kDictionaryGoesOn);
          }
          break;
      }
    }
  }

 private:
  static std::optional<SyntaxFault> fault(std::size_t offset, const char* expected) {
    return SyntaxFault{offset, expected};
  }

  char at_or_nul(std::size_t at) const { return at < text_.size() ? text_[at] : '\0'; }

  // Reads the token at `at` and moves past it; a fault inside it comes back instead.
  std::optional<SyntaxFault> lex(std::size_t& at, Token& token) {
    if (at >= text_.size()) {
      token = Token::End;
      return std::nullopt;
    }
    const char c = text_[at];
    switch (c) {
      case '[':
        token = Token::OpenArray;
        break;
      case ']':
        token = Token::CloseArray;
        break;
      case '{':
        token = Token::OpenDictionary;
        break;
      case '}':
        token = Token::CloseDictionary;
        break;
      case ':':
        token = Token::Colon;
        break;
      case ',':
        token = Token::Comma;
        break;
      case '"':
        token = Token::Text;
        return lex_text(at);
      default:
        if (c == '-' || is_digit(c)) {
          token = Token::Number;
          return lex_number(at);
        }
        for (std::string_view literal : {"true", "false", "null"}) {
          if (text_.substr(at, literal.size()) == literal) {
            token = Token::Literal;
            at += literal.size();
            return std::nullopt;
          }
        }
        // No token starts here; the grammar says what should have.
        token = Token::Other;
        return std::nullopt;
    }
    ++at;
    return std::nullopt;
  }

  // A text from its opening quote to one past its closing quote.
  std::optional<SyntaxFault> lex_text(std::size_t& at) {
    ++at;
    for (;;) {
      if (at >= text_.size())
        return fault(at, kClosingQuote);
      const unsigned char c = static_cast<unsigned char>(text_[at]);
      if (c == '"') {
        ++at;
        return std::nullopt;
      }
      if (c == '\\') {
        if (auto bad = lex_escape(at))
          return bad;
      } else if (c < 0x20) {
        return fault(at, kControl);
      } else if (c < 0x80) {
        ++at;
      } else if (auto bad = lex_utf8(at)) {
        return bad;
      }
    }
  }

  // An escape from its backslash. Half of a UTF-16 surrogate pair without the
  // other half is reported at the half that is there.
  std::optional<SyntaxFault> lex_escape(std::size_t& at) {
    const std::size_t start = at++;
    const char e = at_or_nul(at);
    if (e == '"' || e == '\\' || e == '/' || e == 'b' || e == 'f' || e == 'n' || e == 'r' || e == 't') {
      ++at;
      return std::nullopt;
    }
    if (e != 'u')
      return fault(at, kEscape);
    ++at;
    int unit = 0;
    if (auto bad = lex_hex4(at, unit))
      return bad;
    if (unit >= 0xDC00 && unit <= 0xDFFF)
      return fault(start, kSurrogatePair);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (text_.substr(at, 2) != "\\u")
        return fault(start, kSurrogatePair);
      std::size_t low_at = at + 2;
      int low = 0;
      if (auto bad = lex_hex4(low_at, low))
        return bad;
      if (low < 0xDC00 || low > 0xDFFF)
        return fault(start, kSurrogatePair);
      at = low_at;
    }
    return std::nullopt;
  }

  std::optional<SyntaxFault> lex_hex4(std::size_t& at, int& unit) {
    unit = 0;
    for (int i = 0; i < 4; ++i, ++at) {
      const int digit = hex_value(at_or_nul(at));
      if (digit < 0)
        return fault(at, kHexDigits);
      unit = unit * 16 + digit;
    }
    return std::nullopt;
  }

  // One well-formed UTF-8 sequence from its lead byte: no overlong forms, no
  // surrogates, nothing past U+10FFFF. The first byte that breaks it is the fault.
  std::optional<SyntaxFault> lex_utf8(std::size_t& at) {
    const unsigned char lead = static_cast<unsigned char>(text_[at]);
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    int follow = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      follow = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      follow = 2;
      if (lead == 0xE0)
        low = 0xA0;
      if (lead == 0xED)
        high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      follow = 3;
      if (lead == 0xF0)
        low = 0x90;
      if (lead == 0xF4)
        high = 0x8F;
    } else {
      return fault(at, kUtf8);
    }
    ++at;
    for (int i = 0; i < follow; ++i, ++at) {
      const unsigned char byte = static_cast<unsigned char>(at_or_nul(at));
      if (at >= text_.size() || byte < low || byte > high)
        return fault(at, kUtf8);
      low = 0x80;
      high = 0xBF;
    }
    return std::nullopt;
  }

  // -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?, stopping at the first character that is none of
  // it.
  std::optional<SyntaxFault> lex_number(std::size_t& at) {
    const auto digits = [&]() -> std::optional<SyntaxFault> {
      if (!is_digit(at_or_nul(at)))
        return fault(at, kDigit);
      while (is_digit(at_or_nul(at)))
        ++at;
      return std::nullopt;
    };
    if (text_[at] == '-')
      ++at;
    if (at_or_nul(at) == '0') {
      ++at;
    } else if (auto bad = digits()) {
      return bad;
    }
    if (at_or_nul(at) == '.') {
      ++at;
      if (auto bad = digits())
        return bad;
    }
    if (at_or_nul(at) == 'e' || at_or_nul(at) == 'E') {
      ++at;
      if (at_or_nul(at) == '+' || at_or_nul(at) == '-')
        ++at;
      if (auto bad = digits())
        return bad;
    }
    return std::nullopt;
  }

  std::string_view text_;
};

}  // namespace

std::optional<SyntaxFault> find_syntax_fault(std::string_view text) {
  return Scanner(text).run();
}

}  // namespace engine
