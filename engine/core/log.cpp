/*
 * Builds one console line from module, level and text, then hands it to print().
 */
#include "engine/core/log.h"

namespace engine {

std::string log_line(LogLevel level, std::string_view module, std::string_view text) {
  std::string line;
  // The 12 covers the longest extras: "[", "] " and "warning: " take 1 + 2 + 9.
  line.reserve(module.size() + text.size() + 12);
  line += '[';
  line += module;
  line += "] ";
  if (level == LogLevel::Warning)
    line += "warning: ";
  if (level == LogLevel::Error)
    line += "error: ";
  line += text;
  return line;
}

void log(LogLevel level, std::string_view module, std::string_view text) {
  print(log_line(level, module, text));
}

}  // namespace engine
