// Reading the notation: nlohmann's SAX parser checks the JSON grammar and a
// builder turns its events into a Value, folding the $vec3 and $xform forms
// and refusing what the notation does not allow. A TokenCursor walks in step
// with the events to know where each value starts, which is where the
// builder's own faults (a bad tag, a huge integer, too deep) are reported.
// When nlohmann refuses the text itself, the syntax scanner walks it again to
// find the first fault and what was wanted there; nothing here reads how
// nlohmann words or numbers its errors.
#include "engine/notation/notation.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/file_io.h"
#include "engine/notation/syntax_scanner.h"
#include "engine/notation/token_cursor.h"

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

bool starts_with_bom(std::string_view text) {
  return text.substr(0, 3) == "\xEF\xBB\xBF";
}

// One container being read: its value so far, where it started, the key
// waiting for its value, and the tag when it is a $vec3 or $xform form.
struct Frame {
  Value container;
  std::size_t start = 0;
  std::string key;
  std::string tag;
};

// Receives nlohmann's SAX events and builds the Value, or records the first fault.
class Builder {
 public:
  explicit Builder(std::string_view text) : cursor_(text) {}

  bool null() { return skip_and_add(Value()); }
  bool boolean(bool b) { return skip_and_add(Value(b)); }
  bool number_integer(Json::number_integer_t i) { return skip_and_add(Value(std::int64_t{i})); }

  bool number_unsigned(Json::number_unsigned_t u) {
    const std::size_t at = cursor_.next();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return fail(at, kWideInteger);
    return add(Value(static_cast<std::int64_t>(u)));
  }

  bool number_float(Json::number_float_t d, const Json::string_t& text) {
    const std::size_t at = cursor_.next();
    // nlohmann reads an integer too wide for 64 bits as a float; it is still a whole number.
    if (text.find_first_of(".eE") == std::string::npos)
      return fail(at, kWideInteger);
    return add(Value(double{d}));
  }

  bool string(Json::string_t& s) { return skip_and_add(Value(std::move(s))); }

  bool binary(Json::binary_t&) { return fail(cursor_.next(), "a value"); }  // JSON text has no binary

  bool start_object(std::size_t) { return open(Value(Dictionary())); }
  bool start_array(std::size_t) { return open(Value(Array())); }

  bool key(Json::string_t& k) {
    const std::size_t at = cursor_.next();
    Frame& frame = stack_.back();
    const Dictionary& dict = frame.container.as_dictionary();
    if (!frame.tag.empty())
      return fail(frame.start, frame.tag + " as the only key of its dictionary");
    if (!k.empty() && k[0] == '$') {
      if (k != "$vec3" && k != "$xform")
        return fail(frame.start, "a known tag ($vec3 or $xform), not " + k);
      if (!dict.empty())
        return fail(frame.start, k + " as the only key of its dictionary");
      frame.tag = k;
    } else if (dict.has(k)) {
      return fail(at, "a key not already in this dictionary, not a second \"" + k + "\"");
    }
    frame.key = std::move(k);
    return true;
  }

  bool end_object() {
    cursor_.next();
    Frame frame = std::move(stack_.back());
    stack_.pop_back();
    if (frame.tag.empty())
      return add(std::move(frame.container));
    const Value& tagged = std::as_const(frame.container).get(frame.tag);
    const Array& items = tagged.as_array();
    const bool vec3 = frame.tag == "$vec3";
    const std::size_t want = vec3 ? 3 : 12;
    const bool numbers =
        std::all_of(items.begin(), items.end(), [](const Value& v) { return v.is_number(); });
    if (items.size() != want || !numbers) {
      return fail(frame.start, vec3 ? "3 numbers in $vec3" : "12 numbers in $xform");
    }
    if (vec3)
      return add(Value(Vec3(items[0].as_real(), items[1].as_real(), items[2].as_real())));
    Transform t;
    for (int column = 0; column < 3; ++column) {
      for (int row = 0; row < 3; ++row)
        t.basis.m[column][row] = items[column * 3 + row].as_real();
    }
    t.origin = Vec3(items[9].as_real(), items[10].as_real(), items[11].as_real());
    return add(Value(t));
  }

  bool end_array() {
    cursor_.next();
    Frame frame = std::move(stack_.back());
    stack_.pop_back();
    return add(std::move(frame.container));
  }

  // nlohmann refused the text; where and why is found by our own scanner afterwards.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

  bool failed() const { return failed_; }
  // Where the next token would start; the place to report a refusal nobody can explain.
  std::size_t next_token() const { return cursor_.peek(); }
  std::size_t fault_offset() const { return fault_offset_; }
  const std::string& fault_expected() const { return fault_expected_; }
  Value take_root() { return std::move(root_); }

 private:
  static constexpr const char* kWideInteger = "a whole number that fits in 64 bits";

  bool open(Value container) {
    const std::size_t at = cursor_.next();
    if (stack_.size() >= static_cast<std::size_t>(kMaxNotationDepth)) {
      return fail(at, "at most " + std::to_string(kMaxNotationDepth) + " levels of nesting");
    }
    stack_.push_back(Frame{std::move(container), at, {}, {}});
    return true;
  }

  // A value whose position nobody needs: keep the cursor in step and add it.
  bool skip_and_add(Value value) {
    cursor_.next();
    return add(std::move(value));
  }

  // Puts a finished value into the open container, or makes it the root.
  bool add(Value value) {
    if (stack_.empty()) {
      root_ = std::move(value);
      return true;
    }
    Frame& frame = stack_.back();
    if (frame.container.is_array()) {
      frame.container.as_array().push_back(std::move(value));
    } else {
      frame.container.as_dictionary().set(frame.key, std::move(value));
    }
    return true;
  }

  bool fail(std::size_t offset, std::string expected) {
    if (!failed_) {
      failed_ = true;
      fault_offset_ = offset;
      fault_expected_ = std::move(expected);
    }
    return false;
  }

  TokenCursor cursor_;
  std::vector<Frame> stack_;
  Value root_;
  bool failed_ = false;
  std::size_t fault_offset_ = 0;
  std::string fault_expected_;
};

// Fills in the 1-based line and column of a byte offset; columns count code points.
void locate(std::string_view text, std::size_t offset, NotationError& error) {
  offset = std::min(offset, text.size());
  std::size_t line_start = 0;
  int line = 1;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  if (line_start == 0 && starts_with_bom(text) && offset >= 3)
    line_start = 3;
  int column = 1;
  for (std::size_t i = line_start; i < offset; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
      ++column;
  }
  error.line = line;
  error.column = column;
}

}  // namespace

std::string NotationError::message() const {
  if (line <= 0)
    return file + ": expected " + expected;
  return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": expected " + expected;
}

Result<Value, NotationError> parse_notation(std::string_view text, std::string_view file_name) {
  Builder builder(text);
  const bool read = Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json,
                                    /*strict=*/true, /*ignore_comments=*/false);
  if (read && !builder.failed())
    return builder.take_root();
  // The builder's own fault, or else the grammar was broken and our scanner finds where and why.
  SyntaxFault fault{builder.fault_offset(), builder.fault_expected()};
  if (!builder.failed())
    fault = find_syntax_fault(text).value_or(SyntaxFault{builder.next_token(), "a value"});
  NotationError error;
  error.file = std::string(file_name);
  error.expected = std::move(fault.expected);
  locate(text, fault.offset, error);
  return error;
}

Result<Value, NotationError> read_notation_file(const std::filesystem::path& path) {
  const NotationError unreadable{path.string(), 0, 0, "a readable file"};
  // A directory opens as a stream on Linux; only a regular file holds a text.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec))
    return unreadable;
  const Result<std::string> text = read_text_file(path);
  if (!text)
    return unreadable;
  return parse_notation(*text, path.string());
}

}  // namespace engine
