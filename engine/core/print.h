// Console output: every line the game prints goes through print(), so tests
// can capture what was said. One call, one line.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Writes one line to stdout (or to the capturing sink when one is set).
void print(std::string_view line);

// The parts (texts, string views, characters arrays) joined into one text.
template <typename... Parts>
std::string join_parts(const Parts&... parts) {
  std::string text;
  (text.append(parts), ...);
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
