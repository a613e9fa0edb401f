// Whole-file reading and crash-safe writing. Save files are rewritten whole;
// writing goes to a temporary file beside the target, is flushed to disk and
// then renamed over the old file, so a crash mid-save leaves either the old
// file or the new one, never a truncated one.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The whole file as text, or nothing when it cannot be opened or read.
std::optional<std::string> read_text_file(const std::filesystem::path& path);

// Called after the temporary file is complete and before it replaces the
// target; returning false abandons the write (tests use it to stand in for a
// crash at the worst moment).
using BeforeReplaceHook = std::function<bool(const std::filesystem::path& temporary)>;

// Writes text to path atomically. Returns false (after one printed line
// naming the file) when any step fails; the old file is then untouched.
bool write_text_file_atomic(const std::filesystem::path& path, std::string_view text,
                            const BeforeReplaceHook& before_replace = {});

}  // namespace engine
