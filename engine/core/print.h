// Console output: every line the game prints goes through print(), so tests
// can capture what was said. One call, one line.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

// The shortest decimal text of a real that reads back to the same value.
void append_real(std::string& text, double value);

// Writes one line to stdout (or to the capturing sink when one is set).
void print(std::string_view line);

// Appends one part: a text, or a number in decimal (a real in its shortest
// form that reads back the same, as the value notation writes it).
template <typename Part>
void append_part(std::string& text, const Part& part) {
  if constexpr (std::is_same_v<Part, bool>) {
    text.append(part ? "true" : "false");
  } else if constexpr (std::is_integral_v<Part> && !std::is_same_v<Part, char>) {
    text.append(std::to_string(part));
  } else if constexpr (std::is_floating_point_v<Part>) {
    append_real(text, static_cast<double>(part));
  } else if constexpr (std::is_same_v<Part, char>) {
    text.push_back(part);
  } else {
    text.append(part);
  }
}

// The parts (texts, string views, character arrays, numbers) joined into one text.
template <typename... Parts>
std::string join_parts(const Parts&... parts) {
  std::string text;
  (append_part(text, parts), ...);
  return text;
}

// Joins the parts and prints them as one line.
template <typename... Parts>
void print_parts(const Parts&... parts) {
  print(join_parts(parts...));
}

using PrintSink = std::function<void(std::string_view)>;

// Replaces the stdout writer; an empty sink restores stdout.
void set_print_sink(PrintSink sink);

// Captures every printed line while alive; the previous sink returns on destruction.
class PrintCapture {
 public:
  PrintCapture();
  ~PrintCapture();
  PrintCapture(const PrintCapture&) = delete;
  PrintCapture& operator=(const PrintCapture&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }
  bool contains(std::string_view line) const;
  void clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
  PrintSink previous_;
};

}  // namespace engine
