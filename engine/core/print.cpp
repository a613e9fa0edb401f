/*
 * Sends each line, under one lock, to the current sink or, when that is empty, to stdout. A
 * PrintCapture puts its own sink in place and restores the earlier one when destroyed, so nested
 * captures must end in reverse order.
 */
#include "engine/core/print.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <mutex>

#include "engine/core/context.h"

namespace engine {
namespace {

// The sink and its lock live in the engine context.
std::mutex& print_mutex() {
  return engine_context().print_lock;
}

PrintSink& current_sink() {
  return engine_context().print_sink;
}

}  // namespace

void append_real(std::string& text, double value) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  // The shortest text of a double needs at most 24 characters; on an error nothing is appended.
  text.append(buffer, ec == std::errc() ? end : buffer);
}

void print(std::string_view line) {
  std::lock_guard lock(print_mutex());
  if (current_sink()) {
    // The lock is still held here, so a sink must not call print() itself.
    current_sink()(line);
    return;
  }
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void set_print_sink(PrintSink sink) {
  std::lock_guard lock(print_mutex());
  current_sink() = std::move(sink);
}

PrintCapture::PrintCapture() {
  std::lock_guard lock(print_mutex());
  previous_ = current_sink();
  current_sink() = [this](std::string_view line) { lines_.emplace_back(line); };
}

PrintCapture::~PrintCapture() {
  std::lock_guard lock(print_mutex());
  current_sink() = std::move(previous_);
}

bool PrintCapture::contains(std::string_view line) const {
  return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

}  // namespace engine
