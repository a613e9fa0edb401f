// Logging for warnings and errors: one call with a level and the module that
// speaks (the engine folder, "tools", "game"), printed as one console line
// "[module] warning: text" through print(), so tests capture it like any
// other line. The game's own console lines (the ones players and authors
// know letter for letter) are not log lines: they go through print() as
// they stand.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "engine/core/print.h"
#include "engine/core/result.h"

namespace engine {

enum class LogLevel { Info, Warning, Error };

// "[module] text", "[module] warning: text" or "[module] error: text".
std::string log_line(LogLevel level, std::string_view module, std::string_view text);
void log(LogLevel level, std::string_view module, std::string_view text);

// The parts joined into the text, as print_parts joins them.
template <typename... Parts>
void log_info(std::string_view module, const Parts&... parts) {
  log(LogLevel::Info, module, join_parts(parts...));
}
template <typename... Parts>
void log_warning(std::string_view module, const Parts&... parts) {
  log(LogLevel::Warning, module, join_parts(parts...));
}
template <typename... Parts>
void log_error(std::string_view module, const Parts&... parts) {
  log(LogLevel::Error, module, join_parts(parts...));
}

// Surviving a failure: the value, or the fallback after one error line.
template <typename T, typename E>
T value_or_log(Result<T, E>&& result, std::string_view module, T fallback = T{}) {
  if (result.ok())
    return std::move(result).value();
  log(LogLevel::Error, module, result.error().message());
  return fallback;
}

// Logs the error of a failed result; true when it succeeded.
template <typename T, typename E>
bool ok_or_log(const Result<T, E>& result, std::string_view module) {
  if (result.ok())
    return true;
  log(LogLevel::Error, module, result.error().message());
  return false;
}

}  // namespace engine
